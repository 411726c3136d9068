// Coin balance kept under the kit's "Currency" key.
#include "kit/CurrencyStore.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"

namespace ks::kit {

void CurrencyStore::Load() {
    if (PlayerPrefs::HasKey(keys::Currency)) {
        balance = PlayerPrefs::GetInt(keys::Currency, startingBalance);
        return;
    }
    balance = startingBalance;
    PlayerPrefs::SetInt(keys::Currency, balance);
    Log::Info("Player data has been reset.");
}

void CurrencyStore::Add(int n) {
    balance = PlayerPrefs::GetInt(keys::Currency, balance) + n;
    PlayerPrefs::SetInt(keys::Currency, balance);
}

void CurrencyStore::Deduct(int n) {
    // A price larger than the balance would leave a debt the player can never see paid back in
    // the shop; stop at zero instead. A negative price is not a payment at all.
    if (balance > 0 && n > 0) balance = std::max(0, balance - n);
    PlayerPrefs::SetInt(keys::Currency, balance);
}

}  // namespace ks::kit
