// Analytics events: what the game logs is kept in memory, written as one JSON line each with typed
// parameters, and checkable from a drive script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/drive/DriveModule.h"
#include "engine/drive/DriveScript.h"
#include "engine/input/InputModule.h"
#include "sdk/analytics/Analytics.h"

namespace ks::analytics {
namespace {

namespace fs = std::filesystem;

// Logs events through the static Analytics interface and reads them back in three ways: from the
// list in memory, from the lines of analytics.jsonl, and through an expectation in a drive script.
// An event joins the memory list whether or not a file is open, and opening the file also writes
// what was logged earlier. Tests that read the file close it first, so that everything has been
// written. The list and the open file are shared by the whole process, so the fixture clears them
// around each test and gives each one its own directory.
class Events : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        Analytics::ClearForTests();
        // The process id and the test name keep test processes running side by side out of each
        // other's files.
        dir = fs::temp_directory_path() / ("ks-analytics-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Closed first, so the file is no longer in use when its directory is removed.
        Analytics::Close();
        Analytics::ClearForTests();
        fs::remove_all(dir);
    }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        // The parser throws on an incomplete line, so an event broken over two lines fails the
        // test. A missing file gives an empty list.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // One event for each form of call: no parameters, a number, text with quotes and a newline
    // that need escaping, and a list that mixes types.
    void LogTheFour() {
        Analytics::LogEvent("Star_btn_click");
        Analytics::LogEvent("Mode Selection", "mode", 2);
        Analytics::LogEvent("Level_Failed", "bike", std::string("Red \"Baron\"\n"));
        Analytics::LogEvent(Analytics::EventLevelUp,
                            {{Analytics::ParameterLevel, 3}, {"character", "rider"}});
    }
    fs::path dir;
};

TEST_F(Events, AreKeptInMemoryInOrderWithTheirParameters) {
    LogTheFour();
    const auto& e = Analytics::Events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].name, "Star_btn_click");
    EXPECT_TRUE(e[0].parameters.empty());
    // std::get throws if the value is held as another type, so this checks that the number was
    // kept as an int as well as its value.
    EXPECT_EQ(std::get<int>(e[1].parameters.at(0).value), 2);
    EXPECT_EQ(std::get<std::string>(e[2].parameters.at(0).value), "Red \"Baron\"\n");
    EXPECT_EQ(e[3].name, "level_up");
    EXPECT_EQ(e[3].parameters.at(0).name, "level");
    EXPECT_GT(e[0].time, 1.6e9);  // wall-clock seconds, not game time
}

TEST_F(Events, AreWrittenAsOneTypedJsonLineEachInAPrivateFile) {
    Analytics::LogEvent("Before the file opened");
    Analytics::Open(dir);
    LogTheFour();
    Analytics::Close();

    const auto lines = Lines();
    // One event from before the opening and four after it, so LogTheFour's events start at
    // lines[1].
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["name"], "Before the file opened");
    EXPECT_TRUE(lines[1]["parameters"].empty());
    EXPECT_TRUE(lines[2]["parameters"]["mode"].is_number_integer());
    EXPECT_EQ(lines[2]["parameters"]["mode"], 2);
    EXPECT_EQ(lines[3]["parameters"]["bike"], "Red \"Baron\"\n");  // one line despite the newline
    EXPECT_EQ(lines[4]["parameters"]["level"], 3);
    EXPECT_EQ(lines[4]["parameters"]["character"], "rider");
    EXPECT_TRUE(lines[4]["time"].is_number());

    struct stat st {};
    ASSERT_EQ(::stat((dir / "analytics.jsonl").c_str(), &st), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second run appends to the same file.
    Analytics::Open(dir);
    Analytics::LogEvent("Level Complete");
    Analytics::Close();
    // Five lines plus one. The events still in memory from the first run are not written again,
    // and the old lines are not cut off.
    EXPECT_EQ(Lines().size(), 6u);
}

TEST_F(Events, AFileThatCannotBeOpenedIsSaidOnceAndEventsStillCount) {
    // Opening this path for writing fails whatever rights the test runs with.
    fs::create_directory(dir / "analytics.jsonl");  // a directory where the file should be
    Analytics::Open(dir);
    Analytics::LogEvent("Level Complete");
    Analytics::LogEvent("Level Complete");
    Analytics::Close();
    EXPECT_EQ(Analytics::Events().size(), 2u);
    int said = 0;
    // Each matching log line adds one, so a message repeated for every event would raise the count
    // above 1.
    for (const auto& line : Log::Recent()) said += line.find("analytics") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// Runs a script in an engine with nothing but the drive module; the game's events are logged
// before it starts.
int Drive(const std::string& text, std::string& failure) {
    // Has to come before FromString, which checks the arguments of an expectation while parsing.
    // It runs for each script, so registering again must be accepted.
    Analytics::RegisterDriveExpectation();
    Engine engine;
    auto& drive = engine.AddModule<DriveModule>(DriveScript::FromString(text, "events.drive"));
    engine.AddModule<InputModule>();
    drive.print = drive.printError = [](std::string_view) {};
    // At most 100 frames, so a script that does not finish cannot hang the test.
    for (int i = 0; i < 100 && !drive.finished(); ++i) engine.Step(1.0 / 60);
    failure = drive.failure();
    return drive.exitCode();
}

TEST_F(Events, TheDriveScriptCanExpectAnEventAndAParameterOfAnyOfThem) {
    Analytics::LogEvent("Level Complete", "level", 1);
    Analytics::LogEvent("Level Complete", "level", 2);
    Analytics::LogEvent("reward_", "id", std::string("coins 500"));

    // An expectation passes if any event of that name matches, so level=1 holds although level=2
    // was logged later. When none matches, the message lists the values that were seen. A
    // parameter without "=" is reported when the line runs, unlike a wrong number of arguments,
    // which already stops the parsing.
    struct Case {
        const char* line;
        bool passes;
        const char* found;
    } cases[] = {
        {"expect event \"Level Complete\"", true, ""},
        {"expect event \"Level Complete\" level=1", true, ""},
        {"expect event \"Level Complete\" level=2", true, ""},
        {"expect event reward_ \"id=coins 500\"", true, ""},
        {"expect event \"Level Complete\" level=3", false, "was logged with {level=1}, {level=2}"},
        {"expect event Level_Failed", false, "no event \"Level_Failed\" was logged"},
        {"expect event \"Level Complete\" level", false, "is not KEY=VALUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string failure;
        // The script exits with 0 when it reaches quit and with 2 when an expectation fails.
        EXPECT_EQ(Drive(std::string(c.line) + "\nquit\n", failure), c.passes ? 0 : 2);
        EXPECT_NE(failure.find(c.found), std::string::npos) << failure;
    }
}

TEST_F(Events, AnEventExpectationWithTheWrongArgumentsStopsTheScriptBeforeItRuns) {
    Analytics::RegisterDriveExpectation();
    // An event takes a name and at most one parameter: three arguments are too many, and the next
    // line has none.
    EXPECT_THROW(DriveScript::FromString("expect event a b=1 c=2\n"), DriveScriptError);
    EXPECT_THROW(DriveScript::FromString("expect event\n"), DriveScriptError);
    EXPECT_THROW(DriveScript::RegisterExpectation("pref", {1, 1, [](auto&, auto&) { return true; }}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace ks::analytics
