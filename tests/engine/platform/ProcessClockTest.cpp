// Reading a process's start time from /proc/<pid>/stat, whose command name may hold anything.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/ProcessClock.h"

namespace ks {
namespace {

// Fields 3 to 21 of a real line, then the start time, then the rest.
const std::string kMiddle = " S 1 17736 17736 0 -1 4194560 2412 0 0 0 3 1 0 0 20 0 1 0 ";
const std::string kTail = " 123891712 3000 18446744073709551615 1 1 0 0 0 0 0 4096 0 0 0 17 3 0 0 0 0 0\n";

TEST(ProcessClock, StartTimeIsTheTwentySecondFieldCountedFromTheLastParenthesis) {
    struct Case {
        std::string stat;
        std::optional<std::uint64_t> ticks;
    };
    const Case cases[] = {
        {"17736 (kickstand)" + kMiddle + "2718281" + kTail, 2718281},
        // A name may hold spaces and parentheses: only the last ')' ends it.
        {"17736 (a) b (c 1 2)" + kMiddle + "42" + kTail, 42},
        {"17736 ())" + kMiddle + "7" + kTail, 7},
        {"17736 (kickstand)" + kMiddle + "-5" + kTail, std::nullopt},
        {"17736 (kickstand)" + kMiddle + "12x" + kTail, std::nullopt},
        {"17736 (kickstand) S 1 2 3", std::nullopt},  // cut short
        {"17736 kickstand" + kMiddle + "42" + kTail, std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ProcessClock::StartTicks(c.stat), c.ticks) << c.stat;
}

TEST(ProcessClock, ThisProcessStartedAfterBootAndBeforeNow) {
    const auto ms = ProcessClock::MillisecondsSinceStart();
#ifdef __linux__
    double uptime = 0.0;
    std::ifstream("/proc/uptime") >> uptime;
    ASSERT_TRUE(ms.has_value());
    EXPECT_GE(*ms, 0.0);
    EXPECT_LE(*ms, uptime * 1000.0 + 1000.0);
#else
    EXPECT_FALSE(ms.has_value());
#endif
}

}  // namespace
}  // namespace ks
