// The log's file rotation, and a hook that throws every frame: said once a second at most, with
// a count that accounts for every failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ks::test {
namespace {

TEST(LogThrottle, ALineIsLetThroughOnceAnIntervalWithTheCountHeldBack) {
    struct Call {
        const char* key;
        double now;
        bool write;
        long heldBack;
    };
    Log::Throttle throttle(1.0);
    for (const Call& c : {
             Call{"a", 0.0, true, 0},
             Call{"a", 0.1, false, 0},
             Call{"b", 0.2, true, 0},  // another line is not held back by the first
             Call{"a", 0.9, false, 0},
             Call{"a", 1.0, true, 2},
             Call{"a", 1.5, false, 0},
             Call{"a", 0.3, true, 1},  // the clock went back (a new engine): let through
             Call{"a", 0.4, false, 0},
         }) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.now));
        const auto v = throttle.Allow(c.key, c.now);
        EXPECT_EQ(v.write, c.write);
        EXPECT_EQ(v.heldBack, c.heldBack);
    }
}

class Thrower : public Component {
  public:
    int thrown = 0;
    void Update() override { throw std::runtime_error("boom " + std::to_string(++thrown)); }
};

TEST(LogThrottle, AHookThrowingEveryFrameIsLoggedOnceASecondAndEveryFailureIsCounted) {
    Log::Init({.console = false});
    Engine engine;
    auto& thrower = GameObject::Create("Thrower").AddComponent<Thrower>();
    for (int i = 0; i < 150; ++i) engine.Step(1.0 / 60.0);  // 2.5 s

    static const std::regex line(
        R"(Update of a component on 'Thrower' failed: boom \d+(?: \((\d+) more times)?)");
    int written = 0;
    long counted = 0;
    for (const std::string& l : Log::Recent()) {
        std::smatch m;
        if (!std::regex_search(l, m, line)) continue;
        ++written;
        counted += 1 + (m[1].matched ? std::stol(m[1]) : 0);
    }
    EXPECT_EQ(written, 3);
    // The last lines held back are still owed; all the others are accounted for.
    EXPECT_LE(counted, thrower.thrown);
    EXPECT_GT(counted, thrower.thrown - 61);
    EXPECT_EQ(thrower.thrown, 150);  // the frame went on each time
}

TEST(LogFile, TheFileRotatesIntoAFewFilesOfBoundedSize) {
    const auto dir = std::filesystem::temp_directory_path() / ("ks-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Log::Init({.console = false, .file = dir / "kickstand.log", .maxFileBytes = 2048, .rotatedFiles = 2});
    const std::string filler(100, 'x');
    for (int i = 0; i < 200; ++i) Log::Info("line {} {}", i, filler);
    Log::Init({.console = false});  // closes the file
    for (const char* name : {"kickstand.log", "kickstand.1.log", "kickstand.2.log"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(dir / name));
        EXPECT_LE(std::filesystem::file_size(dir / name), 2048u + 200u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "kickstand.3.log"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ks::test
