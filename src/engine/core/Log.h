// The engine log: info, warning and error lines to the console and a file that rotates (a few
// files of a few MB), and the recent lines kept in memory so tests and the drive script can ask
// whether something was said.
#pragma once

#include <spdlog/spdlog.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ks {

class Log {
  public:
    struct Options {
        bool console = true;             // print to stderr as well
        std::filesystem::path file;      // empty: no file
        std::size_t recentLines = 4096;  // how many lines Contains() can see
        // The file is rotated past this size: kickstand.log, kickstand.1.log ... kickstand.N.log.
        std::size_t maxFileBytes = 4 * 1024 * 1024;
        std::size_t rotatedFiles = 3;
    };

    // Replaces the sinks; safe to call again (tests reset it between cases).
    static void Init(const Options& options);

    template <typename... Args>
    static void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
        Logger()->info(fmt, std::forward<Args>(args)...);
    }
    // Something the player may notice (no vsync, no sound device) that the game works around.
    template <typename... Args>
    static void Warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
        Logger()->warn(fmt, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
        Logger()->error(fmt, std::forward<Args>(args)...);
    }
    static void Info(std::string_view line) { Logger()->info("{}", line); }
    static void Warn(std::string_view line) { Logger()->warn("{}", line); }
    static void Error(std::string_view line) { Logger()->error("{}", line); }

    // Recent lines, oldest first, as "level: text".
    static std::vector<std::string> Recent();
    static bool Contains(std::string_view text);
    static void ClearRecent();

    // Lets a line that comes again and again (a hook throwing every frame) be said once per
    // `interval` seconds of `now` at most. Allow() says whether to write it now and how many times
    // it was held back since it was last written.
    class Throttle {
      public:
        explicit Throttle(double interval = 1.0) : interval_(interval) {}
        struct Verdict {
            bool write = false;
            long heldBack = 0;
        };
        Verdict Allow(const std::string& key, double now);

      private:
        struct Entry {
            double writtenAt = 0.0;
            long heldBack = 0;
        };
        double interval_;
        std::unordered_map<std::string, Entry> entries_;
    };

  private:
    // A shared handle, so a line being written keeps its logger even if Init replaces it.
    static std::shared_ptr<spdlog::logger> Logger();
};

}  // namespace ks
