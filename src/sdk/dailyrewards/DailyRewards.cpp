/*
 * Decides from two stored values, the number of prizes claimed and the day of the last claim,
 * which prize comes next and whether it may be taken now. Today supplies the day number that
 * claims are stamped with and compared against. ClaimPrize updates the store, raises the hooks and
 * then has RefreshDays repaint the cards, the button and the texts from the store. Update repaints
 * as well when the day number differs from the one last shown.
 */
#include "sdk/dailyrewards/DailyRewards.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"

namespace ks::dailyrewards {
namespace {

constexpr double kSecondsPerDay = 86400.0;

double EngineSeconds() {
    Engine* engine = Engine::Current();
    return engine ? engine->clock().Now() : 0.0;
}

}  // namespace

const DailyPrize* DailyRewards::GetReward(int day) const {
    if (day < 1 || day > static_cast<int>(rewards.size())) return nullptr;
    return &rewards[static_cast<std::size_t>(day - 1)];
}

std::int64_t DailyRewards::Today() {
    // A negative value means not anchored yet. The wall clock is read once here, and from then on
    // the day moves with the engine's clock, not with later changes to the system time.
    if (epochAtClockZero < 0.0) {
        const double wall =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        epochAtClockZero = wall - EngineSeconds();
    }
    const double now = epochAtClockZero + EngineSeconds();
    // The player's calendar: shift by the local zone's offset from UTC at this moment.
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The offset is added before the division so that the day turns at local midnight: 23:30 UTC
    // in a zone one hour ahead already counts as the next day.
    const double localSeconds = now + static_cast<double>(local.tm_gmtoff);
    return static_cast<std::int64_t>(std::floor(localSeconds / kSecondsPerDay)) +
           PlayerPrefs::GetInt(kDaysAheadKey, 0);
}

int DailyRewards::AvailableDay() const {
    if (rewards.empty()) return 0;
    const int claimed = std::max(0, PlayerPrefs::GetInt(kClaimedKey, 0));
    // Depends on the count alone, so a missed day does not restart the round. With 7 prizes, 3
    // claims give day 4 and 7 claims give day 1 again.
    return claimed % static_cast<int>(rewards.size()) + 1;
}

bool DailyRewards::CanClaimToday() const {
    if (rewards.empty()) return false;
    if (!PlayerPrefs::HasKey(kLastClaimKey)) return true;
    // Stored as text: an int would not hold a day number far from now on every platform.
    const std::string last = PlayerPrefs::GetString(kLastClaimKey, "");
    try {
        // Strictly less, so a calendar moved back behind the last claim refuses until it has
        // passed that day again.
        return std::stoll(last) < Today();
    } catch (const std::exception&) {
        return true;  // unreadable bookkeeping: let the player have today's prize
    }
}

void DailyRewards::Awake() {
    instance = this;
}

void DailyRewards::OnEnable() {
    RefreshDays();
}

void DailyRewards::Update() {
    if (Today() != shownDay_) RefreshDays();
}

void DailyRewards::OnDestroy() {
    // A panel that has since taken over as the instance must not be cleared by an older one going
    // away.
    if (instance.get() == this) instance = nullptr;
}

void DailyRewards::ClaimPrize() {
    if (!CanClaimToday()) return;
    // The day and amount are read before the store changes, because AvailableDay moves on as soon
    // as the count is raised.
    const int day = AvailableDay();
    const DailyPrize* prize = GetReward(day);
    if (!prize) return;
    const int amount = prize->amount;
    // Both keys are written before the hooks run, so a hook that asks CanClaimToday, or claims
    // again, finds today's prize taken.
    PlayerPrefs::SetInt(kClaimedKey, std::max(0, PlayerPrefs::GetInt(kClaimedKey, 0)) + 1);
    PlayerPrefs::SetString(kLastClaimKey, std::to_string(Today()));
    onClaimPrize.Invoke(day);
    if (payPrize) payPrize(amount);
    RefreshDays();
}

void DailyRewards::AdvertClaim() {
    if (requestAdvertClaim) requestAdvertClaim();
}

void DailyRewards::Close() {
    if (panel) panel->SetActive(false);
    if (mainPanel) mainPanel->SetActive(true);
}

void DailyRewards::RefreshDays() {
    shownDay_ = Today();
    const bool canClaim = CanClaimToday();
    const int next = AvailableDay();
    const int claimed = std::max(0, PlayerPrefs::GetInt(kClaimedKey, 0));
    const int size = static_cast<int>(rewards.size());
    // Cards before the next day of this round were claimed; a finished round starts afresh.
    const int claimedThisRound = size == 0 ? 0 : (canClaim ? next - 1 : (claimed - 1) % size + 1);
    for (std::size_t i = 0; i < dayCards.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        const bool done = day <= claimedThisRound;
        const bool today = canClaim && day == next;
        // Navy type on the orange and teal faces, white on the plain ones.
        const glm::vec4 ink = today || done ? Theme::navy : Theme::text;
        if (dayCards[i].face)
            dayCards[i].face->colour = today ? Theme::accent : (done ? Theme::success : Theme::control);
        if (dayCards[i].state) {
            dayCards[i].state->text = today ? "TODAY" : (done ? "CLAIMED" : "");
            dayCards[i].state->colour = ink;
        }
        for (const Ref<Text>& t : dayCards[i].texts)
            if (t) t->colour = ink;
    }
    if (claimButton) claimButton->interactable = canClaim;
    if (claimButtonText) claimButtonText->text = canClaim ? "CLAIM" : "CLAIMED";
    if (statusText)
        statusText->text =
            canClaim ? "Your prize for today is ready." : "Come back tomorrow for the next prize.";
    if (advertDaysText) {
        const int adDays = PlayerPrefs::GetInt(kSharedDayKey, 0);
        advertDaysText->text = "Advert bonus claims: " + std::to_string(std::max(0, adDays));
    }
}

}  // namespace ks::dailyrewards
