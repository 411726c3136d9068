// The daily reward panel: a prize for each day in a row (day 1 first), one free claim per
// calendar day, the claim event raised to every subscribed hook, a second button that asks for a
// rewarded advert instead, a close button, and a row of day cards. The calendar is read from the
// engine's clock, so tests and drive scripts can move it by whole days.
//
// Its own bookkeeping (how many prizes were claimed, and on which calendar day the last one was)
// lives under the "DailyRewards." keys; the only shared key it reads is "day", for the advert
// bonus line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace ks {
class Button;
class GameObject;
class Image;
class Text;
class Texture;
}  // namespace ks

namespace ks::dailyrewards {

struct DailyPrize {
    std::string unit = "Coins";
    int amount = 0;
    std::shared_ptr<Texture> picture;  // may be null
};

class DailyRewards : public Component {
  public:
    static constexpr const char* kClaimedKey = "DailyRewards.claimed";
    static constexpr const char* kLastClaimKey = "DailyRewards.lastClaimDay";
    // Whole days added to the calendar (tests, drive scripts: `set pref DailyRewards.daysAhead int 1`).
    static constexpr const char* kDaysAheadKey = "DailyRewards.daysAhead";
    static constexpr const char* kSharedDayKey = "day";

    // The one panel of the loaded menu; hooks subscribe through it.
    static inline Ref<DailyRewards> instance;
    // Seconds since the Unix epoch when the engine's clock read 0; tests set it.
    static inline double epochAtClockZero = -1.0;

    std::vector<DailyPrize> rewards;
    Event<int> onClaimPrize;                   // the claimed day number, from 1
    std::function<void(int amount)> payPrize;  // pays a claimed amount into the game's balance
    std::function<void()> requestAdvertClaim;  // the advert claim button: asks for the advert
    Ref<GameObject> panel;                     // what the close button hides
    Ref<GameObject> mainPanel;                 // and shows
    Ref<Button> claimButton;
    Ref<Text> claimButtonText;
    Ref<Text> statusText;
    Ref<Text> advertDaysText;
    struct DayCard {
        Ref<Image> face;
        Ref<Text> state;
        std::vector<Ref<Text>> texts;  // the card's other lines, recoloured with its face
    };
    std::vector<DayCard> dayCards;

  private:
    std::int64_t shownDay_ = 0;

  public:
    // The prize of a day number (1 is the first); null outside the list.
    const DailyPrize* GetReward(int day) const;
    // The calendar day number (days since the epoch, local time) now.
    static std::int64_t Today();
    // The day number the next claim pays: the one after the last claimed, round the list again.
    int AvailableDay() const;
    bool CanClaimToday() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;  // redraws when the calendar day turns while the panel is open
    void OnDestroy() override;

    // The claim button.
    void ClaimPrize();
    // The advert claim button.
    void AdvertClaim();
    // The close button.
    void Close();
    // Redraws the day cards and the advert line from the store.
    void RefreshDays();
};

}  // namespace ks::dailyrewards
