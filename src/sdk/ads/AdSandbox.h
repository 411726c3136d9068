// What the two advert stand-ins share: how adverts behave on this machine (load time, fill and
// failure rates, a forced outcome for tests and drive scripts), a clock of real time that runs
// their reports, and the full-screen house advert that both put on screen. Nothing leaves the
// machine: an "advert" is the game's own poster, drawn in code.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Component.h"

namespace ks::ads {

// What the next advert does, whatever the rates say.
enum class Outcome {
    Loaded,        // loads succeed; a show follows the rates
    LoadFailure,   // every load fails (no fill)
    FailedToShow,  // loads succeed, every show fails before anything is on screen
    Skipped,       // the video is shown and closed before its end
    Completed,     // the video is shown and watched to its end
};
std::optional<Outcome> ParseOutcome(const std::string& text);
const char* OutcomeName(Outcome outcome);

struct AdSettings {
    double loadSeconds = 1.5;      // from a load request to its report
    float fillRate = 1.0f;         // share of loads that find an advert
    float showFailureRate = 0.0f;  // share of shows that fail before anything is on screen
    double rewardedSeconds = 5.0;  // the countdown of a rewarded video
    double appOpenSeconds = 4.0;   // how long an app-open advert holds before it can be closed
    std::uint32_t seed = 0;        // 0: a new sequence every run
    // The primary SDK's published test ids, used in test mode.
    std::string testAppId = "test-app";
    std::string testRewardedId = "test-rewarded";
    std::string testAppOpenId = "test-app-open";
};

// The preference key a drive script sets (`set pref ads.outcome string skipped`) to force an outcome.
inline constexpr const char* kOutcomePref = "ads.outcome";

class AdSandbox {
  public:
    static AdSettings& Settings();
    static void Configure(const AdSettings& settings);
    // A forced outcome wins over the rates; nullopt lets the rates decide.
    static void Force(std::optional<Outcome> outcome);
    // The forced outcome: the one Force set, else the one stored under kOutcomePref.
    static std::optional<Outcome> Forced();

    // Rolls for one load: true when it finds an advert.
    static bool RollLoad();
    // Rolls for one show: true when it fails before anything is on screen.
    static bool RollShowFailure();

    // Runs `fn` after `seconds` of real time (it runs while the game's time scale is 0), from a
    // host object that survives scene loads. With no running engine it is dropped.
    static void After(double seconds, std::function<void()> fn);

    // Puts the house advert on screen and pauses the game's sound until it closes. `countdown`
    // seconds must pass before it can be closed as watched; a skippable one can be closed earlier.
    // `closed(watched)` runs once when it goes. Returns false when none could be shown (no engine,
    // or an advert is already on screen).
    static bool ShowFullScreen(const std::string& heading, double countdown, bool skippable, bool rewarded,
                               std::function<void(bool watched)> closed);
    static bool Showing();

    // Forgets the forced outcome and the settings, and reseeds (tests).
    static void ResetForTests();

  private:
    static std::mt19937& Random();
};

// The host of the stand-ins' timed reports: counts real time, so nothing waits on the time scale.
class AdClock : public Component {
  public:
    void Update() override;
    void Add(double seconds, std::function<void()> fn);

  private:
    struct Pending {
        double due;
        std::function<void()> fn;
    };
    std::vector<Pending> pending_;
};

}  // namespace ks::ads
