// The race itself: the grid, the 3-2-1-GO countdown (bikes held until GO), progress along the
// course, positions, laps, respawns and the finish order. What the race type makes of them (who
// goes out, who wins, when it is over) is asked of its rules object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kit/race/RacePath.h"
#include "kit/race/RaceSettings.h"

namespace ks::kit {

class RaceHazard;
class RaceRules;
class Racer;

enum class RacePhase { Grid, Countdown, Racing, Finished };

class RaceDirector : public Component {
  public:
    static inline Ref<RaceDirector> instance;

    RaceDirector();
    ~RaceDirector() override;

    // Configured by the scene that builds the race.
    RaceSettings settings;
    std::shared_ptr<const RacePath> path;
    float startDistance = 0.0f;      // where the start line crosses a closed course
    std::vector<float> checkpoints;  // distances along the course; speed traps stand at these too
    std::vector<Ref<Racer>> racers;  // the player and the field
    // What blocks the road now and then (a swinging arm), each at the distance along the course
    // where it crosses; AddHazard finds that from the hazard, so set `path` first.
    struct HazardSpot {
        Ref<RaceHazard> hazard;
        float distance = 0.0f;
    };
    std::vector<HazardSpot> hazards;
    float countdownSeconds = 3.0f;  // 3, 2, 1, then GO
    bool startOnStart = true;       // begin the countdown when the race starts up
    // Read by the race types' rules.
    // The checkpoints race's clock: each stretch to the next gate (or the line) gives this share of
    // an Easy rider's time for it, and GO this many seconds on top for the standing start.
    float checkpointSlack = 1.05f;
    float checkpointStartSeconds = 3.0f;
    float startingTime = 35.0f;         // the clock before GO (checkpoints race)
    float eliminationInterval = 30.0f;  // seconds between knock-outs (elimination race)
    float driftMinAngle = 12.0f;        // degrees of slide that count as a drift
    float driftMinSpeed = 8.0f;         // m/s
    float driftGrip = 0.7f;             // tyre grip in a drift race, so the tail comes round
    float offCourseMargin = 4.0f;       // metres beyond the road's edge before the clock starts
    float offRoadDrag = 5.0f;           // m/s² of extra slowing on the grass beside the road
    float offCourseSeconds = 1.5f;      // that long off the course (or fallen) respawns
    float respawnFadeSeconds = 0.5f;    // fade out, then fade in, each this long
    float finishGrace = 20.0f;          // seconds the others race on once the player is done, and
                                        // the player races on once the others are
    float floorDepth = 8.0f;            // metres under the road that a bike is taken back from at once
    float boundsMargin = 40.0f;         // metres beyond the course's extent, likewise
    std::string courseName;             // names the course in stored records (best times)

    // Raised as the race goes. The countdown's tick carries 3, 2, 1 and then 0 for GO.
    Event<> countdownStarted;
    Event<int> countdownTick;
    Event<> raceStarted;
    Event<Racer&> racerFinished;
    Event<Racer&> racerEliminated;
    Event<> raceFinished;

    // The rules the race runs by. Unless a scene handed its own to SetRules, they are the kit's
    // rules for settings.raceType, made again when that changes (the HUD test panel switches it
    // mid-race). Made on first use, so even a const director can answer.
    RaceRules& rules() const;
    // Counts the rules objects made or handed over, so a reader can tell new rules from old.
    int rulesGeneration() const { return rulesGeneration_; }
    // Races by `rules` from now on, whatever settings.raceType says (null goes back to the kit's
    // own). Hand them over before Start: Start puts the field on the grid by them.
    void SetRules(std::unique_ptr<RaceRules> rules);

    RacePhase phase() const { return phase_; }
    double raceTime() const { return raceTime_; }           // seconds since GO
    int countdownValue() const { return countdownValue_; }  // 3, 2, 1, 0 = GO, -1 before/after
    // Seconds left on the race type's clock (checkpoints: until out of time; elimination: until
    // the next knock-out); negative when the type has none.
    float timeLeft() const;
    int totalLaps() const;  // laps to finish: 1 on an open course
    Racer* player() const;
    // Racers in race order: finishers by finish order, then the rest by progress (or by score
    // for the speed trap and drift races), the knocked out last in reverse order of going out.
    std::vector<Racer*> Standings() const;
    // The results table's time column for one racer (the first home's time, the others' gaps to
    // it, "DNF" or "OUT") and the race type's own column (speeds, points; empty for none).
    std::string ResultText(const Racer& racer) const;
    std::string ResultDetail(const Racer& racer) const;

    // The field as the rules see it: riders still racing, the one of them placed lowest (null when
    // none), finishers in the order they finished, and the race time at which the player finished
    // or went out (negative while riding).
    int StillRacing() const;
    Racer* LastStillIn() const;
    const std::vector<Racer*>& finishers() const { return finishOrder_; }
    int FinishPlace(const Racer& racer) const;  // 0 first; a large number when not finished
    double playerDoneAt() const { return playerDoneAt_; }
    // The race time by which everyone but the player was done: the last opponent's finish or
    // knock-out, or with no opponents the time an Easy rider takes for the race. Negative
    // until then (or while the race has no course).
    double fieldDoneAt() const;
    // Seconds an Easy rider needs for a lap of the course on the field's bikes (to the end of an
    // open course): what the race's clocks are reckoned from. Known once the race has started up.
    float easyLapTime() const { return easyLapTime_; }

    // Ending a rider's race or the whole race: the rules do this, and so may an outside trigger
    // such as a finish gate. Each acts once on a rider still racing (or a race not yet over) and
    // raises racerFinished, racerEliminated or raceFinished; the field is placed again first. A
    // rider whose race is done has its bike held (brakes on) and so stops on the road; ending the
    // race holds every bike.
    void FinishRacer(Racer& racer);
    void Eliminate(Racer& racer);
    void EndRace();

    // Puts a hazard on the course, where its crossing lies along `path` (nothing without a path).
    void AddHazard(RaceHazard& hazard);

    void StartCountdown();
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void Track(Racer& racer, float dt);
    void CrossLine(Racer& racer);
    void UpdatePositions();
    void HoldBikes(bool hold);
    void CheckRespawn(Racer& racer, float dt);
    bool OutOfTheWorld(const Racer& racer) const;
    void ParkOnTheRoad(Racer& racer);
    void NoteFieldDone();
    void SortStandings(std::vector<Racer*>& out) const;

    mutable std::unique_ptr<RaceRules> rules_;
    mutable std::unique_ptr<RaceRules> retired_;      // the rules before the last switch
    mutable RaceType rulesType_ = RaceType::Circuit;  // what rules_ were made for, unless handed over
    mutable int rulesGeneration_ = 0;
    bool ownRules_ = false;  // rules_ came from SetRules
    RacePhase phase_ = RacePhase::Grid;
    double raceTime_ = 0.0;
    double countdownTime_ = 0.0;
    int countdownValue_ = -1;
    double playerDoneAt_ = -1.0;  // race time the player finished or went out
    double fieldDoneAt_ = -1.0;   // race time the last opponent finished or went out
    float easyLapTime_ = 0.0f;
    glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};  // the course's extent
    std::vector<Racer*> finishOrder_;
    std::vector<Racer*> outOrder_;
    std::vector<Racer*> order_;  // the standings as last sorted, kept to sort in place each frame
};

}  // namespace ks::kit
