/*
 * Pays a reward according to the number in _ID. PayLive forwards to the live instance,
 * OnEndRewardedAds switches on the id, and the chosen branch adds coins, writes an unlock key,
 * swaps buttons or calls the menu or level controller. Coin payouts raise CurrencyStore::balance
 * first and then copy it to keys::Currency, so the stored value follows the one in memory.
 * Reward2x, Reward4x and Reward6x do not look at _ID: they scale the current level's reward
 * through Multiply.
 */
#include "rewards/RewardManager.h"

#include <string>

#include "engine/core/Log.h"
#include "kit/CurrencyStore.h"
#include "menu/MenuManager.h"
#include "play/GameManager.h"
#include "profile/NumberCounter.h"
#include "scenes/LevelManager.h"
#include "sdk/dailyrewards/DailyRewards.h"
#include "state/Keys.h"
#include "state/save_data.h"

using namespace ks;

namespace {

// Shows or hides a scene object this reward manager was given; a missing one is logged.
void Show(const Ref<GameObject>& object, bool shown, const char* field) {
    if (object)
        object->SetActive(shown);
    else
        Log::Info("RewardManager has no {}: nothing to {}", field, shown ? "show" : "hide");
}

// Gives the live menu, or logs and gives null so that the caller skips its payout. The id serves
// only the log line.
MenuManager* LiveMenu(int id) {
    if (MenuManager* menu = MenuManager::Instance.get()) return menu;
    Log::Info("Reward {} needs the garage menu, which is not loaded: nothing paid", id);
    return nullptr;
}

}  // namespace

void RewardManager::Awake() {
    Instance = this;
}

void RewardManager::PayLive() {
    if (RewardManager* live = Instance.get()) {
        live->OnEndRewardedAds();
        return;
    }
    Log::Info("No reward manager is live: the advert's reward is not paid");
}

void RewardManager::OnEndRewardedAds() {
    switch (_ID) {
        case 0:
            Log::Info("Case 0");
            addcoins();
            break;
        case 1:
            // The counter must rise before LevelsInit, which reads it to open buttons: going from
            // 3 to 4 lets the gated layout open position 3 too. With no LevelManager live, the new
            // count takes effect when one next runs LevelsInit.
            save_data::Instance.Level(save_data::Instance.Level() + 1);
            if (LevelManager* levels = LevelManager::instance.get()) levels->LevelsInit();
            break;
        case 2:
            addcoinsgift();
            break;
        case 3:
            Dog1afterads();
            break;
        case 4:
            Log::Info("case 4");
            Dog2afterads();
            break;
        case 5:
            GetSpin();
            break;
        case 6:
            Claim();
            break;
        case 7:
            if (MenuManager* menu = LiveMenu(_ID)) menu->BikeReward();
            break;
        case 8:
            // The menu is tested before the key is written, so without a menu the mode is not
            // unlocked. CheckModesLocking comes after the write so that it runs with the new key
            // in the store.
            if (MenuManager* menu = LiveMenu(_ID)) {
                keys::Set(keys::Mode02, 1);
                menu->CheckModesLocking();
            }
            break;
        case 9:
            if (MenuManager* menu = LiveMenu(_ID)) {
                keys::Set(keys::Mode03, 1);
                menu->CheckModesLocking();
            }
            break;
        default:
            break;
    }
}

// The new balance is stored before a label is looked for, so a missing label costs no coins: 1200
// becomes 1700 either way. A NumberCounter on the label's object takes precedence, and the text is
// set directly only when there is none.
void RewardManager::GrantCoins() {
    kit::CurrencyStore::balance += kCoinGrant;
    keys::Set(keys::Currency, kit::CurrencyStore::balance);
    if (auto* counter = playerCurrency ? playerCurrency->gameObject().GetComponent<NumberCounter>() : nullptr)
        counter->SetValue(kit::CurrencyStore::balance);  // the garage's label counts to it
    else if (playerCurrency)
        playerCurrency->text = std::to_string(kit::CurrencyStore::balance);
    else
        Log::Info("RewardManager has no playerCurrency: the balance is not shown");
}

void RewardManager::addcoins() {
    GrantCoins();
}
void RewardManager::addcoinsgift() {
    GrantCoins();
}

void RewardManager::GetSpin() {
    // Pays no coins itself; it only replaces one button with the other.
    Show(Reward2xbtn, false, "Reward2xbtn");
    Show(SpinBtn, true, "SpinBtn");
}

// The unlock key is written before the buttons change, so a missing video or play object is logged
// but the unlock still counts.
void RewardManager::Dog1afterads() {
    keys::Set(keys::dog1, 1);
    Show(video, false, "video");
    Show(play, true, "play");
    Log::Info("DOGS1");
}

void RewardManager::Dog2afterads() {
    keys::Set(keys::dog2, 1);
    Show(video2, false, "video2");
    Show(play, true, "play");
    Log::Info("dog20");
}

// Adds the stored Coins value and the table entry for the stored day, then moves the day on by
// one. With Coins at 100, day 2 and rewardCoins[2] at 300, the balance rises by 400 and day
// becomes 3. The live menu is required because it holds both the table and the score label.
void RewardManager::Claim() {
    MenuManager* menu = LiveMenu(6);
    if (!menu) return;
    const int c = keys::Get(keys::Coins);
    const int d = keys::Get(keys::day);
    // A day past the table (or a negative one from a damaged store) pays nothing and keeps "day".
    if (d < 0 || d >= static_cast<int>(menu->rewardCoins.size())) {
        Log::Info("Daily claim for day {} is past the table of {} days: nothing paid", d,
                  menu->rewardCoins.size());
        return;
    }
    const int r = menu->rewardCoins[static_cast<std::size_t>(d)];
    kit::CurrencyStore::balance += c + r;
    keys::Set(keys::Currency, kit::CurrencyStore::balance);
    if (menu->scoreCounter)
        menu->scoreCounter->SetValue(kit::CurrencyStore::balance);
    else if (menu->Score)
        menu->Score->text = std::to_string(kit::CurrencyStore::balance);
    keys::Set(keys::day, d + 1);
    if (auto* panel = dailyrewards::DailyRewards::instance.get()) panel->RefreshDays();
}

// Adds k times the current level's entry in LevelsReward: an entry of 200 with k of 4 adds 800.
// The level is range-checked before the balance changes, so an index outside the table pays
// nothing.
void RewardManager::Multiply(int k) {
    GameManager* game = GameManager::instance.get();
    if (!game) {
        Log::Info("No level controller: no multiplied reward");
        return;
    }
    const int level = save_data::Instance.CurrentLevel;
    if (level < 0 || level >= static_cast<int>(game->LevelsReward.size())) {
        Log::Info("Level {} has no reward: no multiplied reward", level);
        return;
    }
    kit::CurrencyStore::balance += game->LevelsReward[static_cast<std::size_t>(level)] * k;
    keys::Set(keys::Currency, kit::CurrencyStore::balance);
}

void RewardManager::Reward2x() {
    Multiply(2);
}
void RewardManager::Reward4x() {
    Multiply(4);
}
void RewardManager::Reward6x() {
    Multiply(6);
}
