// An AI rider: rides its bike along the course's racing line at its difficulty's pace, braking
// for bends it cannot take flat out, easing off for a hazard that would be in its way, and moving
// across the road to pass or to avoid others.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/race/RaceSettings.h"

namespace ks::kit {

class BikeController;
class RaceDirector;
class RaceHazard;
class Racer;

class AIRider : public Component {
  public:
    AiDifficulty difficulty = AiDifficulty::Medium;
    float laneBias = 0.0f;       // metres off the racing line this rider likes to hold (spreads the field)
    float paceVariation = 0.0f;  // a rider's own ±few percent, so a field does not ride in a train
    bool catchUp = true;         // a mild pull towards the player (never more than a few percent)
    // Times its pass through the course's hazards (and picks a line clear of them on the way);
    // off, it rides on blind. Off unless a scene asks: out of a bend a fast bike can still be sent
    // wide of the road by the line it picks.
    bool seesHazards = false;

    // Pace of a difficulty: share of the bike's top speed it allows itself, and the sideways grip
    // it dares to use in bends (m/s²). Exposed for the tests' ordering of pace.
    static float PaceOf(AiDifficulty difficulty);
    static float CorneringOf(AiDifficulty difficulty);
    // In a drift race: how far past the tyres' grip it takes a bend, so the tail comes round
    // (a share of the grip; more for the harder riders).
    static float SlideOf(AiDifficulty difficulty);

    // The speed it aims for right now (m/s) and the lateral offset it aims at (metres), for tests.
    float targetSpeed() const { return targetSpeed_; }
    float targetLateral() const { return lateral_; }

    void Awake() override;
    void Update() override;

  private:
    float CornerSpeed(float distance, float speed, float slide) const;
    float Avoidance(const RaceDirector& director, const Racer& me) const;
    // The hazard ahead: the line and the pace (no more than the one it aims for) that take it
    // through when the hazard is out of the way. FastestPass is the best pace for one line, whose
    // crossing point is `at` (and `aim` too, where the bike may end up between the two).
    struct Approach {
        static constexpr std::size_t steps = 40;
        float step = 0.0f;                    // metres
        std::array<float, steps + 1> bend{};  // the speed the bends allow at each step, m/s
    };
    void TimeHazards(const RaceDirector& director, const Racer& me, float speed, float cap, float slide);
    float FastestPass(const RaceHazard& hazard, glm::vec3 at, glm::vec3 aim, const Approach& road,
                      float speed, float cruise) const;

    Ref<BikeController> bike_;
    Ref<Racer> racer_;
    float targetSpeed_ = 0.0f;
    float lateral_ = 0.0f;
    float steer_ = 0.0f;
    float along_ = -1.0f;  // where along the road it is once the director has stopped tracking it
    float lastSpeed_ = -1.0f;
    float dodge_ = 0.0f;  // the line it holds through the hazard ahead, while dodging_
    bool dodging_ = false;
    float hazardPace_ = -1.0f;  // the most it rides at for the hazard ahead (none when negative)
    float replan_ = 0.0f;       // seconds until it looks at the hazard ahead again
    float pickUp_ = 4.0f;       // m/s² the bike gathers speed at on full throttle, as last seen
};

}  // namespace ks::kit
