// The analytics SDK stand-in: named events with int or string parameters, kept in memory for
// tests and drive scripts and appended as JSON lines to analytics.jsonl in the data directory.
#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace ks::analytics {

class Analytics {
  public:
    struct Parameter {
        std::string name;
        std::variant<int, std::string> value;
    };
    struct LoggedEvent {
        double time = 0.0;  // seconds since the Unix epoch
        std::string name;
        std::vector<Parameter> parameters;
    };

    static constexpr const char* EventLevelUp = "level_up";
    static constexpr const char* ParameterLevel = "level";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, int value);
    static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    // Starts writing to DATADIR/analytics.jsonl (mode 0600) on a thread of its own, so a slow
    // disk never holds up a frame. Events logged before Open are written once it opens. A file
    // that cannot be opened or written is logged once and events stay in memory only.
    static void Open(const std::filesystem::path& dataDir);
    // The file Open writes to; empty before Open.
    static std::filesystem::path LogFile();
    // Writes every queued event and stops the writer. Safe to call when not open.
    static void Close();

    // Every event logged in this run, oldest first.
    static const std::vector<LoggedEvent>& Events();
    // True when some logged event is called `name` and, if `parameter` is not empty, carries
    // that parameter with the value `value` (an int parameter compares as its decimal text).
    static bool Logged(const std::string& name, const std::string& parameter = {},
                       const std::string& value = {});
    // Forgets the events in memory and those still waiting for a file (a written file is left alone).
    static void ClearForTests();

    // Teaches the drive script `expect event NAME [KEY=VALUE]`.
    static void RegisterDriveExpectation();
};

}  // namespace ks::analytics
