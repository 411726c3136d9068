// The coin balance against the preference store: a first run, a stored balance, paying and earning.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/CurrencyStore.h"
#include "kit/KitKeys.h"

namespace ks::kit {
namespace {

class Currency : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
        CurrencyStore::balance = 12345;  // whatever an earlier scene left behind
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        CurrencyStore::balance = 0;
    }
    MemoryPrefs store;
};

TEST_F(Currency, AFirstLoadStoresTheStartingBalanceAndSaysSo) {
    CurrencyStore::Load();
    EXPECT_EQ(CurrencyStore::balance, CurrencyStore::startingBalance);
    ASSERT_TRUE(store.HasKey(keys::Currency));
    EXPECT_EQ(store.GetInt(keys::Currency, -1), 0);
    EXPECT_TRUE(Log::Contains("Player data has been reset."));
}

TEST_F(Currency, ALoadReadsTheStoredBalanceAndResetsNothing) {
    store.SetInt(keys::Currency, 750);
    CurrencyStore::Load();
    EXPECT_EQ(CurrencyStore::balance, 750);
    EXPECT_FALSE(Log::Contains("Player data has been reset."));
}

TEST_F(Currency, AStoredDebtLoadsAsZeroIsStoredAsZeroAndIsLoggedOnce) {
    store.SetInt(keys::Currency, -50);
    CurrencyStore::Load();
    EXPECT_EQ(CurrencyStore::balance, 0);
    EXPECT_EQ(store.GetInt(keys::Currency, -1), 0);
    EXPECT_TRUE(Log::Contains("The stored coin balance was -50; it is set to 0."));
    EXPECT_FALSE(Log::Contains("Player data has been reset."));
    Log::ClearRecent();  // the second load has nothing to say
    CurrencyStore::Load();
    EXPECT_EQ(CurrencyStore::balance, 0);
    EXPECT_FALSE(Log::Contains("The stored coin balance was"));
}

TEST_F(Currency, AddStopsAtTheLargestBalanceInsteadOfWrapping) {
    store.SetInt(keys::Currency, std::numeric_limits<int>::max() - 10);
    CurrencyStore::Add(500);
    EXPECT_EQ(CurrencyStore::balance, std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetInt(keys::Currency), std::numeric_limits<int>::max());
}

TEST_F(Currency, AddBuildsOnTheStoredBalanceNotTheOneInMemory) {
    store.SetInt(keys::Currency, 100);
    CurrencyStore::balance = 40;  // a caller changed it without storing
    CurrencyStore::Add(500);
    EXPECT_EQ(CurrencyStore::balance, 600);
    EXPECT_EQ(store.GetInt(keys::Currency), 600);
}

TEST_F(Currency, AddOnAStoreWithoutABalanceStartsFromTheOneInMemory) {
    CurrencyStore::balance = 40;
    CurrencyStore::Add(10);
    EXPECT_EQ(store.GetInt(keys::Currency), 50);
}

TEST_F(Currency, DeductPaysFromAPositiveBalanceAndNeverGoesBelowZero) {
    struct Case {
        int balance, price, expected;
    } cases[] = {
        {1000, 250, 750},  // an ordinary purchase
        {250, 250, 0},     // spending the last coin
        {100, 250, 0},     // a caller that forgot to compare: no debt
        {0, 250, 0},       // nothing to pay with
        {-30, 10, -30},    // a balance already below zero is left alone, as stored
        {500, -200, 500},  // a negative price is not a payment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " - " << c.price);
        store.SetInt(keys::Currency, 99999);
        CurrencyStore::balance = c.balance;
        CurrencyStore::Deduct(c.price);
        EXPECT_EQ(CurrencyStore::balance, c.expected);
        EXPECT_EQ(store.GetInt(keys::Currency), c.expected);  // stored in every case
    }
}

}  // namespace
}  // namespace ks::kit
