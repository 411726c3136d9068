// What makes one race type itself: what happens at GO, at the line and at a checkpoint, each
// frame, when the race is over, how the standings sort, what a racer's result reads and what the
// HUD shows above the road. The race director keeps the grid, the countdown, progress, laps,
// positions, respawns and the events, and asks its rules for everything else; so does the HUD.
// A new race type is one class here and one line in MakeRaceRules (and, to be stored as a
// setting, its name in RaceType).
//
// A race whose end is decided outside the director (a level's finish gate) hands the director
// its own rules before Start, with director.SetRules(std::make_unique<...>()), and lets the gate
// call director.FinishRacer(racer) for each rider through it and director.EndRace() when the
// race is done. Such rules usually leave OnLine finishing nobody and Over answering false, so
// only the gate ends the race; the events (racerFinished, raceFinished) are raised as for any
// other race.
#pragma once

#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "kit/race/RaceSettings.h"

namespace ks::kit {

class RaceDirector;
class Racer;

// One line of the HUD's race type readout. The HUD keeps the readout from frame to frame, so a
// line is formatted again only when the value behind it (its key) has changed.
struct ReadoutLine {
    static constexpr long kNothing = std::numeric_limits<long>::min();

    fmt::basic_memory_buffer<char, 64> text;
    long key = kNothing;  // the value the text was formatted from, in the line's own unit
    bool warn = false;    // shown in the warning colour: little time left, or the player named

    // True, with the text cleared for writing, when `value` differs from the key last shown.
    bool Changed(long value) {
        if (value == key) return false;
        key = value;
        text.clear();
        return true;
    }
    template <typename... Args>
    void Write(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(std::back_inserter(text), format, std::forward<Args>(args)...);
    }
    std::string_view view() const { return {text.data(), text.size()}; }
    void Reset() {
        text.clear();
        key = kNothing;
        warn = false;
    }
};

// The race type's own block on the HUD: a caption, a big figure and a line under it.
struct RaceReadout {
    const char* caption = nullptr;  // none: the race type shows no block
    ReadoutLine value;
    ReadoutLine sub;

    void Reset() {
        caption = nullptr;
        value.Reset();
        sub.Reset();
    }
};

// The top of the results panel, for race types that say more than the player's place.
struct ResultHeading {
    std::string title;
    std::string sub;
    bool good = false;  // shown in the winning colour
};

class RaceRules {
  public:
    virtual ~RaceRules() = default;

    // The riders raced against, of the `asked` for.
    virtual int Opponents(int asked) const { return asked; }
    // Laps to finish a closed course.
    virtual int Laps(const RaceDirector& race) const;

    // The field is on the grid, before the countdown.
    virtual void OnGrid(RaceDirector& /*race*/) {}
    // GO: the race is on.
    virtual void OnGo(RaceDirector& /*race*/) {}
    // `racer` crossed the line: its lap count and lap times are already kept. Finishes it once it
    // has done the race's laps. On an open course this is the end of the course.
    virtual void OnLine(RaceDirector& race, Racer& racer);
    // `racer` passed its next checkpoint (speed traps stand at them too).
    virtual void OnCheckpoint(RaceDirector& /*race*/, Racer& /*racer*/) {}
    // Each frame for each racer still racing, once its progress is known.
    virtual void TickRacer(RaceDirector& /*race*/, Racer& /*racer*/, float /*dt*/) {}
    // Each frame once the field has been placed.
    virtual void Tick(RaceDirector& /*race*/, float /*dt*/) {}
    // Whether the race is over: nobody is racing any more, or the player has been done long
    // enough for the others to come home.
    virtual bool Over(const RaceDirector& race) const;

    // Whether `a` stands ahead of `b`, neither of them out: finishers in the order they finished,
    // then the rest by how far they have come.
    virtual bool Ahead(const RaceDirector& race, const Racer& a, const Racer& b) const;
    // The results table's time column for one racer: the first home's time, then each rider's gap
    // to it ("+3.42", "+1 LAP"; for a rider still on the way, reckoned from its pace so far); "DNF"
    // for a rider the race ended without, "OUT" for one knocked out.
    virtual std::string ResultText(const RaceDirector& race, const Racer& racer) const;
    // The race type's own column beside it (speed trap speeds, drift points); none when empty.
    virtual std::string ResultDetail(const RaceDirector& /*race*/, const Racer& /*racer*/) const {
        return {};
    }
    // That column's heading: null for none.
    virtual const char* ResultDetailCaption() const { return nullptr; }
    // The results title for a player who is out.
    virtual const char* OutTitle() const { return "KNOCKED OUT"; }
    // The results panel's title and the line under it for the player, when the race type has its
    // own; none shows the player's place and result.
    virtual std::optional<ResultHeading> Heading(const RaceDirector& /*race*/,
                                                 const Racer& /*player*/) const {
        return std::nullopt;
    }
    // Whether `racer` has won the race as this race type counts a win: a podium finish unless it
    // says otherwise (the game plays the win or the fail sound by it).
    virtual bool Wins(const RaceDirector& race, const Racer& racer) const;
    // Seconds left on the race type's clock; negative when it has none (or it is not running).
    virtual float TimeLeft(const RaceDirector& /*race*/) const { return -1.0f; }
    // Fills the HUD's readout for `player`; leaving the caption empty shows none.
    virtual void Readout(const RaceDirector& /*race*/, const Racer& /*player*/, RaceReadout& /*out*/) const {}

  protected:
    // "1:23.45", rounded to the hundredth: a finish or lap time in the results.
    static std::string LapTime(double seconds);
    // The knock-out races: once one rider is left in a field that had more, it wins.
    static void LastOneStandingWins(RaceDirector& race);
    // A readout key for a racer the readout names: stays put while the same racer is named.
    static long WhoKey(const RaceDirector& race, const Racer* who);
};

// The rules of one of the kit's race types.
std::unique_ptr<RaceRules> MakeRaceRules(RaceType type);

}  // namespace ks::kit
