/*
 * Finds the age of the process by subtracting the start time in /proc/self/stat from the time
 * since boot, both in milliseconds. StartTicks only parses text, while MillisecondsSinceStart
 * reads the file and the clock and converts the units. A step that fails yields nullopt, not a
 * made-up figure.
 */
#include "engine/platform/ProcessClock.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace ks {

std::optional<std::uint64_t> ProcessClock::StartTicks(std::string_view stat) {
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    // Fields 3 (the state) to 22 (the start time) follow the name, one space before each.
    for (int field = 3; field <= 22; ++field) {
        const auto begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(begin);
        // The last field has no space after it: find then gives npos, which min cuts to the
        // remaining length.
        const auto end = std::min(rest.find(' '), rest.size());
        if (field == 22) {
            std::uint64_t ticks = 0;
            const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, ticks);
            // The whole field must be digits; "12x" stops the parser early and is refused.
            if (ec != std::errc() || ptr != rest.data() + end) return std::nullopt;
            return ticks;
        }
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::optional<double> ProcessClock::MillisecondsSinceStart() {
#ifdef __linux__
    // The start time counts from boot, suspended time included: CLOCK_BOOTTIME is that clock.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    std::FILE* f = std::fopen("/proc/self/stat", "re");
    if (!f) return std::nullopt;
    char text[1024];
    const std::size_t n = std::fread(text, 1, sizeof text, f);
    std::fclose(f);
    const auto ticks = StartTicks(std::string_view(text, n));
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!ticks || perSecond <= 0) return std::nullopt;
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    // With 100 ticks a second, 250 ticks are 2500 ms; at 4000 ms since boot the result is 1500.
    return nowMs - double(*ticks) * 1000.0 / double(perSecond);
#else
    return std::nullopt;
#endif
}

}  // namespace ks
