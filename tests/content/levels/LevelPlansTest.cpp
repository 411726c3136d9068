// The level records: the shipped file reads, its economy and difficulty climb as the game goes
// on, and a broken file is refused with the file, the record and the field named.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/DataFile.h"
#include "content/GarageCatalogue.h"
#include "content/levels/LevelContent.h"

namespace ks::content {
namespace {

// A minimal file that the reader accepts, built anew on each call so that a case can spoil its own
// copy. Records stand in number order, so levels[4] is also level number 4 until a case changes
// it. The rewards are all 100: climbing rewards are a demand on the shipped file, not on what the
// reader accepts.
nlohmann::json Valid() {
    nlohmann::json levels = nlohmann::json::array();
    for (int n = 0; n < kLevelCount; ++n)
        levels.push_back({{"number", n},
                          {"name", "L" + std::to_string(n)},
                          {"opponents", 3},
                          {"difficulty", "Easy"},
                          {"laps", 1},
                          {"isRewardBase", true},
                          {"coinReward", 100},
                          {"levelsReward", 100},
                          {"numOfenemies", 3},
                          {"skybox", 0}});
    // The inner braces hold a string and a value, which the JSON library reads as a key and its
    // value, giving an object with the single field "levels".
    return {{"levels", levels}};
}

TEST(LevelPlans, TheShippedFileHasSixteenLevelsThatGetHarderAndPayMore) {
    const auto& plans = LevelPlans();
    ASSERT_EQ(plans.size(), std::size_t(kLevelCount));
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelPlan& p = plans[std::size_t(n)];
        EXPECT_EQ(p.number, n);
        EXPECT_EQ(p.twoPassGate, n == 5 || n == 6) << n;
        // The first level has no predecessor to compare with.
        if (n == 0) continue;
        const LevelPlan& before = plans[std::size_t(n - 1)];
        EXPECT_GE(p.opponents, before.opponents) << n;
        // Compares the enum's underlying values, so the check relies on the difficulties being
        // declared from easiest to hardest. Opponents and difficulty may stay level from one
        // record to the next, but the coin reward must rise each time.
        EXPECT_GE(static_cast<int>(p.difficulty), static_cast<int>(before.difficulty)) << n;
        EXPECT_GT(p.coinReward, before.coinReward) << n;
    }
    EXPECT_EQ(plans.front().difficulty, kit::AiDifficulty::Easy);
    EXPECT_EQ(plans.front().opponents, 3);
    EXPECT_EQ(plans.back().difficulty, kit::AiDifficulty::Hard);
}

// The second bike after a handful of first wins, the dearest after most of the game.
TEST(LevelPlans, WinningEachLevelOnceBuysTheSecondBikeEarlyAndTheLastLate) {
    const auto& vehicles = GarageCatalogue::Game().vehicles;
    ASSERT_GE(vehicles.size(), 2u);
    int dearest = 0;
    for (const auto& v : vehicles) dearest = std::max(dearest, v.price);
    // The coins add up as if nothing were ever spent, so the dearest bike is timed without first
    // paying for the second. -1 means not affordable yet, and if it stays so the lower bounds
    // below fail.
    int coins = 0, secondAt = -1, dearestAt = -1;
    for (const LevelPlan& p : LevelPlans()) {
        coins += p.isRewardBase ? p.coinReward : 0;
        // Level numbers start at 0, so the number plus one is the count of levels won: reaching
        // the price on level 3 means four wins. The test on secondAt keeps the first such level.
        if (secondAt < 0 && coins >= vehicles[1].price) secondAt = p.number + 1;
        if (dearestAt < 0 && coins >= dearest) dearestAt = p.number + 1;
    }
    EXPECT_GE(secondAt, 3);
    EXPECT_LE(secondAt, 6);
    EXPECT_GE(dearestAt, 12);
    EXPECT_LE(dearestAt, kLevelCount);
}

TEST(LevelPlans, ABrokenFileIsRefusedNamingTheRecordAndTheField) {
    struct Case {
        const char* what;
        void (*spoil)(nlohmann::json&);
        const char* message;
    };
    // Each case makes one edit to a valid file. Setting record 4's number to 3 also leaves number
    // 4 absent, yet the repeat is what must be reported. Erasing index 7 moves the later records
    // down, so the gap is named by level number and not by index.
    const Case cases[] = {
        {"no list", [](nlohmann::json& j) { j.erase("levels"); }, "field \"levels\" is missing"},
        {"a level twice", [](nlohmann::json& j) { j["levels"][4]["number"] = 3; },
         "levels[4] field \"number\" is 3 again"},
        {"a level missing", [](nlohmann::json& j) { j["levels"].erase(7); }, "level number 7 is missing"},
        {"a number out of range", [](nlohmann::json& j) { j["levels"][0]["number"] = 16; },
         "levels[0] field \"number\" is 16"},
        {"too few opponents to lose", [](nlohmann::json& j) { j["levels"][2]["opponents"] = 2; },
         "levels[2] field \"opponents\" is 2"},
        {"an unknown difficulty", [](nlohmann::json& j) { j["levels"][1]["difficulty"] = "Brutal"; },
         "levels[1] field \"difficulty\" is \"Brutal\""},
        {"a sky no environment has", [](nlohmann::json& j) { j["levels"][3]["skybox"] = 2; },
         "levels[3] field \"skybox\" is 2"},
        {"a reward as text", [](nlohmann::json& j) { j["levels"][5]["coinReward"] = "500"; },
         "levels[5] field \"coinReward\" is string"},
        {"a missing field", [](nlohmann::json& j) { j["levels"][6].erase("isRewardBase"); },
         "levels[6] field \"isRewardBase\" is missing"},
    };
    // Shows that the unspoiled records pass, so a refusal below is due to the case's own edit.
    EXPECT_NO_THROW(ReadLevelPlans(Valid(), "levels.json"));
    for (const Case& c : cases) {
        nlohmann::json j = Valid();
        c.spoil(j);
        try {
            // The records come from j; the path is passed along as text for the message, which
            // must start its complaint with it.
            ReadLevelPlans(j, "data/levels.json");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DataFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("data/levels.json: "), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

}  // namespace
}  // namespace ks::content

namespace ks::content {
namespace {

// Plain sum of the four ratings, used to rank bikes against each other. The at() call throws on an
// index outside the garage.
float Strength(int bike) {
    const auto& v = GarageCatalogue::Game().vehicles.at(std::size_t(bike));
    return v.speed + v.acceleration + v.handling + v.braking;
}

// The field is the level's own: a real bike in every slot (past the grid's end too), the first
// level's field no better than the starter bike, and the field's best climbing with the level.
TEST(LevelOpponentBike, TheFieldClimbsThroughTheGarageWithTheLevel) {
    const int count = static_cast<int>(GarageCatalogue::Game().vehicles.size());
    float bestBefore = 0.0f;
    for (int n = 0; n < kLevelCount; ++n) {
        float best = 0.0f;
        for (int slot = 0; slot < 8; ++slot) {
            const int bike = LevelOpponentBike(n, slot);
            // The range is checked before Strength looks the bike up.
            ASSERT_GE(bike, 0);
            ASSERT_LT(bike, count);
            best = std::max(best, Strength(bike));
        }
        // Compares the strongest bike of the eight slots, so a single slot may get weaker from one
        // level to the next as long as the best does not.
        EXPECT_GE(best, bestBefore) << "level " << n;
        bestBefore = best;
    }
    // Three slots, the number of opponents the first level has in the shipped file.
    for (int slot = 0; slot < 3; ++slot) EXPECT_LE(Strength(LevelOpponentBike(0, slot)), Strength(0)) << slot;
    // After the loop bestBefore holds the last level's best. The 0.01 lets an equal strength pass
    // in spite of float rounding.
    EXPECT_GT(bestBefore, Strength(1) - 0.01f)
        << "the last level's field rides bikes as good as the first one bought";
    // Out-of-range numbers are clamped, not read past the garage.
    EXPECT_EQ(LevelOpponentBike(-4, -1), LevelOpponentBike(0, 0));
    EXPECT_EQ(LevelOpponentBike(99, 0), LevelOpponentBike(kLevelCount - 1, 0));
}

}  // namespace
}  // namespace ks::content
