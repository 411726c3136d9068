// How long this process has been running, by the kernel's own record of when it started, so that
// start-up figures include what happens before main(): exec, the dynamic loader, static set-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ks {

class ProcessClock {
  public:
    // Milliseconds since the process was created; nothing where /proc cannot tell (not Linux).
    // The kernel keeps the start in clock ticks (1/100 s here), rounded down, so the figure can
    // read up to one tick long and never short.
    static std::optional<double> MillisecondsSinceStart();

    // The start time (field 22, in clock ticks since boot) from the text of /proc/<pid>/stat.
    // The command name in field 2 may hold spaces and parentheses, so fields count from the last ')'.
    static std::optional<std::uint64_t> StartTicks(std::string_view stat);
};

}  // namespace ks
