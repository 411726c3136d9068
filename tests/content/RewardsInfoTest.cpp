// The "How rewards work" page's readings: the wheel's odds as shares of the summed chances, and
// the newest events of the local analytics log, skipping what is not an event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/RewardsContent.h"
#include "content/RewardsInfo.h"
#include "content/DataFile.h"

namespace ks::content {
namespace {

// Checks the numbers and texts behind the rewards page, and the loading of the data they rest on.
// ChanceText turns a chance and a sum into a percentage, RecentEvents turns a log file into lines
// of text, and RewardsData::Load reads the ids and the rewards together or throws DataFileError.
// The log and the spoiled data are temporary files named with the process id, while the valid data
// comes from the files FindDataFile finds.
TEST(RewardsInfo, ChancesReadAsSharesOfTheirSum) {
    EXPECT_EQ(ChanceText(30.0f, 100.0f), "30.0%");
    EXPECT_EQ(ChanceText(1.0f, 3.0f), "33.3%");
    // A sum of zero has no shares; it must read as 0.0% and not as the infinity that 5 / 0 would
    // give.
    EXPECT_EQ(ChanceText(5.0f, 0.0f), "0.0%");
}

TEST(RewardsInfo, NewestEventsFirstAndBrokenLinesSkipped) {
    const auto file =
        std::filesystem::temp_directory_path() / ("ks-rewards-info-" + std::to_string(::getpid()));
    {
        // The inner block closes the stream, so all five lines are on disk before they are read.
        // One is not JSON and one has no name, which leaves three events.
        std::ofstream out(file);
        out << R"({"time":1,"name":"Mode Selection","parameters":{"Mode":"snow"}})"
            << "\n"
            << "not json\n"
            << R"({"time":2,"name":"reward_","parameters":{"adShown":1}})"
            << "\n"
            << R"({"time":3,"parameters":{}})"
            << "\n"
            << R"({"time":4,"name":"Star_btn_click","parameters":{}})"
            << "\n";
    }
    // Skipped lines do not use up the limit: going back from the end, time 4 is taken, the
    // nameless time 3 is passed over and time 2 fills the second place. Empty parameters leave the
    // name alone.
    EXPECT_EQ(RecentEvents(file, 2), (std::vector<std::string>{"Star_btn_click", "reward_  adShown=1"}));
    // A limit above the three events returns them all, so the last entry is the oldest, from the
    // first line.
    EXPECT_EQ(RecentEvents(file, 9).back(), "Mode Selection  Mode=snow");
    EXPECT_TRUE(RecentEvents(file.string() + ".missing", 9).empty());
    std::filesystem::remove(file);
}

TEST(RewardsInfo, TheGamesRewardDataLoads) {
    const RewardsData data = RewardsData::Load(FindDataFile("adids.json"), FindDataFile("rewards.json"));
    EXPECT_GE(data.wheel.size(), 6u);
    EXPECT_FALSE(data.daily.empty());
    EXPECT_EQ(data.ids.RewardedPlacementId, "Rewarded_Android");
}

TEST(RewardsInfo, BadRewardDataStopsStartUpWithTheFieldNamed) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("ks-rewards-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const nlohmann::json& json) {
        std::ofstream(dir / name) << json.dump();
        return dir / name;
    };
    // Starting from data that loads means the one spoiled field is the only reason for a refusal.
    nlohmann::json ids = nlohmann::json::parse(std::ifstream(FindDataFile("adids.json")));
    nlohmann::json rewards = nlohmann::json::parse(std::ifstream(FindDataFile("rewards.json")));
    struct Case {
        // Serves as the trace label and as the text the error message must contain.
        std::string what;
        std::function<void(nlohmann::json&, nlohmann::json&)> spoil;
    };
    const Case cases[] = {
        {"fillRate", [](auto& i, auto&) { i["standIn"]["fillRate"] = 2.0; }},
        {"RewardedPlacementId", [](auto& i, auto&) { i.erase("RewardedPlacementId"); }},
        {"six pieces", [](auto&, auto& r) { r["wheel"].erase(0); }},
        {"hex digits", [](auto&, auto& r) { r["wheel"][0]["colour"] = "orange"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies for each case: otherwise the bad fillRate would stay in the later ones and
        // could be reported in place of their own fault.
        nlohmann::json i = ids, r = rewards;
        c.spoil(i, r);
        try {
            RewardsData::Load(write("adids.json", i), write("rewards.json", r));
            ADD_FAILURE() << "loaded";
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ks::content
