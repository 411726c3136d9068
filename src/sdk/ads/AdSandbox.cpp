/*
 * Decides how simulated adverts turn out, delays their reports on a real-time clock and puts the
 * poster on screen. Settings, forced outcome, random generator, clock and current advert share one
 * function-local static. Both rolls ask for a forced outcome first and draw a random number only
 * when there is none. Delayed work goes through After to a clock component, whose Update runs it
 * once due.
 */
#include "sdk/ads/AdSandbox.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/ads/HouseAdvert.h"

namespace ks::ads {
namespace {

struct State {
    AdSettings settings;
    std::optional<Outcome> forced;
    std::mt19937 random{std::random_device{}()};
    Ref<AdClock> clock;
    Ref<HouseAdvert> showing;
};
State& S() {
    static State state;
    return state;
}

constexpr std::pair<Outcome, const char*> kNames[] = {
    {Outcome::Loaded, "loaded"},
    {Outcome::LoadFailure, "load-failure"},
    {Outcome::FailedToShow, "show-failure"},
    {Outcome::Skipped, "skipped"},
    {Outcome::Completed, "completed"},
};

}  // namespace

// Text must match a name exactly, case included. Other text gives nullopt, which Forced passes on,
// so a mistyped preference leaves the rates in charge.
std::optional<Outcome> ParseOutcome(const std::string& text) {
    for (const auto& [outcome, name] : kNames)
        if (text == name) return outcome;
    return std::nullopt;
}

const char* OutcomeName(Outcome outcome) {
    for (const auto& [o, name] : kNames)
        if (o == outcome) return name;
    return "?";
}

AdSettings& AdSandbox::Settings() {
    return S().settings;
}

void AdSandbox::Configure(const AdSettings& settings) {
    S().settings = settings;
    // Seeding restarts the sequence, so configuring again with the same non-zero seed repeats the
    // same draws.
    S().random.seed(settings.seed != 0 ? settings.seed : std::random_device{}());
}

void AdSandbox::Force(std::optional<Outcome> outcome) {
    S().forced = outcome;
}

std::optional<Outcome> AdSandbox::Forced() {
    if (S().forced) return S().forced;
    if (!PlayerPrefs::HasKey(kOutcomePref)) return std::nullopt;
    return ParseOutcome(PlayerPrefs::GetString(kOutcomePref, ""));
}

std::mt19937& AdSandbox::Random() {
    return S().random;
}

// Any forced outcome but LoadFailure lets the load succeed, since a show needs a loaded advert
// first. Otherwise a draw decides: with a fill rate of 0.25, 0.2 finds an advert and 0.25 does
// not.
bool AdSandbox::RollLoad() {
    if (const auto forced = Forced()) return *forced != Outcome::LoadFailure;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Random()) < S().settings.fillRate;
}

bool AdSandbox::RollShowFailure() {
    if (const auto forced = Forced()) return *forced == Outcome::FailedToShow;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Random()) < S().settings.showFailureRate;
}

void AdSandbox::After(double seconds, std::function<void()> fn) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    if (!S().clock) {
        GameObject& host = engine->survivors().CreateObject("AdClock");
        S().clock = &host.AddComponent<AdClock>();
    }
    S().clock->Add(seconds, std::move(fn));
}

bool AdSandbox::ShowFullScreen(const std::string& heading, double countdown, bool skippable, bool rewarded,
                               std::function<void(bool watched)> closed) {
    if (!Engine::Current() || Showing()) return false;
    HouseAdvert& advert = HouseAdvert::Create(heading, countdown, skippable, rewarded);
    advert.closed = std::move(closed);
    S().showing = &advert;
    return true;
}

bool AdSandbox::Showing() {
    // Close sets done_ before it runs the closed callback, so that callback can already open the
    // next advert.
    return S().showing && !S().showing->done_;
}

void AdSandbox::ResetForTests() {
    S().settings = {};
    S().forced.reset();
    // The fixed seed makes test rolls repeatable. A stored outcome preference and the clock's
    // pending reports stay as they are.
    S().random.seed(1);
}

void AdClock::Add(double seconds, std::function<void()> fn) {
    pending_.push_back({Time::unscaledTime + std::max(0.0, seconds), std::move(fn)});
}

void AdClock::Update() {
    // Reports may queue further reports: take the due ones out first.
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= Time::unscaledTime + Time::kTolerance) {
            due.push_back(std::move(it->fn));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Due reports run in the order they were queued, not by due time. One queued from inside a
    // report waits for a later Update, even with no delay.
    for (auto& fn : due) fn();
}

}  // namespace ks::ads
