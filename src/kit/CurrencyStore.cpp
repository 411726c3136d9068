// Coin balance kept under the kit's "Currency" key.
#include "kit/CurrencyStore.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"

namespace ks::kit {

void CurrencyStore::Load() {
    if (PlayerPrefs::HasKey(keys::Currency)) {
        balance = PlayerPrefs::GetInt(keys::Currency, startingBalance);
        // A debt shows as "-50" and blocks every purchase; no payer in the game leaves one, so it is
        // a damaged store. Start again from nothing, once: the next load finds the 0 stored here.
        if (balance < 0) {
            Log::Error("The stored coin balance was {}; it is set to 0.", balance);
            balance = 0;
            PlayerPrefs::SetInt(keys::Currency, balance);
        }
        return;
    }
    balance = startingBalance;
    PlayerPrefs::SetInt(keys::Currency, balance);
    Log::Info("Player data has been reset.");
}

void CurrencyStore::Add(int n) {
    // The store reads a balance beyond an int as the largest int; a reward on top stays there
    // instead of wrapping round to a debt.
    const long long sum = static_cast<long long>(PlayerPrefs::GetInt(keys::Currency, balance)) + n;
    balance = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    PlayerPrefs::SetInt(keys::Currency, balance);
}

void CurrencyStore::Deduct(int n) {
    // A price larger than the balance would leave a debt the player can never see paid back in
    // the shop; stop at zero instead. A negative price is not a payment at all.
    if (balance > 0 && n > 0) balance = std::max(0, balance - n);
    PlayerPrefs::SetInt(keys::Currency, balance);
}

}  // namespace ks::kit
