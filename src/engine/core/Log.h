// The engine log: info and error lines to the console and a file, and the recent lines kept in
// memory so tests and the drive script can ask whether something was said.
#pragma once

#include <spdlog/spdlog.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

class Log {
public:
    struct Options {
        bool console = true;               // print to stderr as well
        std::filesystem::path file;        // empty: no file
        std::size_t recentLines = 4096;    // how many lines Contains() can see
    };

    // Replaces the sinks; safe to call again (tests reset it between cases).
    static void Init(const Options& options);

    template <typename... Args>
    static void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
        Logger()->info(fmt, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
        Logger()->error(fmt, std::forward<Args>(args)...);
    }
    static void Info(std::string_view line) { Logger()->info("{}", line); }
    static void Error(std::string_view line) { Logger()->error("{}", line); }

    // Recent lines, oldest first, as "level: text".
    static std::vector<std::string> Recent();
    static bool Contains(std::string_view text);
    static void ClearRecent();

private:
    // A shared handle, so a line being written keeps its logger even if Init replaces it.
    static std::shared_ptr<spdlog::logger> Logger();
};

}  // namespace ks
