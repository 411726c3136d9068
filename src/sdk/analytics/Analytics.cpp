// Analytics events: kept in memory on the main thread, written as JSON lines by a writer thread so
// the disk is never on the frame path.
#include "sdk/analytics/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "engine/drive/DriveScript.h"

namespace ks::analytics {
namespace {

// Lines waiting for a file that has not been opened yet are capped, so a run without a data
// directory cannot grow without bound; memory keeps every event regardless.
constexpr std::size_t kMaxPendingLines = 10000;

struct Writer {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> lines;
    std::thread thread;
    bool running = false;
    bool stop = false;
    int fd = -1;
    std::string failure;    // set by the writer thread, reported by the main thread
    bool reported = false;  // the one log line about a failed file has been written

    // A run that ends without Close (an early return from main) still writes what it logged,
    // and a joinable thread is never left to terminate the process.
    ~Writer() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
        if (fd >= 0) ::close(fd);
    }
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

std::vector<Analytics::LoggedEvent>& Memory() {
    static std::vector<Analytics::LoggedEvent> events;
    return events;
}

// Writes a whole line or gives up; a short write on a full disk is retried from where it stopped.
bool WriteAll(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void WriterLoop(Writer& w) {
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.wake.wait(lock, [&] { return w.stop || !w.lines.empty(); });
        while (!w.lines.empty()) {
            std::string line = std::move(w.lines.front());
            w.lines.pop_front();
            if (w.fd < 0) continue;  // a failed file: drop the line, memory still has it
            const int fd = w.fd;
            lock.unlock();
            const bool ok = WriteAll(fd, line);
            const int err = errno;
            lock.lock();
            if (!ok && w.failure.empty()) {
                w.failure = std::strerror(err);
                ::close(w.fd);
                w.fd = -1;
            }
        }
        if (w.stop) return;
    }
}

// Says once, from the main thread, that the file could not be written.
void ReportFailure() {
    Writer& w = TheWriter();
    std::string failure;
    {
        std::lock_guard lock(w.mutex);
        if (w.failure.empty() || w.reported) return;
        w.reported = true;
        failure = w.failure;
    }
    Log::Error("Analytics events are no longer written to disk: {}", failure);
}

nlohmann::json ToJson(const Analytics::LoggedEvent& event) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : event.parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    return {{"time", event.time}, {"name", event.name}, {"parameters", std::move(params)}};
}

void Record(Analytics::LoggedEvent event) {
    event.time = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // An event name from anywhere is only ever data in the JSON; dump() escapes it, and invalid
    // UTF-8 is replaced rather than thrown, since this runs in the middle of a frame.
    std::string line = ToJson(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    Memory().push_back(std::move(event));
    Writer& w = TheWriter();
    {
        std::lock_guard lock(w.mutex);
        if (w.running && w.fd < 0) {
            // nothing to write to
        } else if (w.running || w.lines.size() < kMaxPendingLines) {
            w.lines.push_back(std::move(line));
        }
    }
    w.wake.notify_one();
    ReportFailure();
}

std::string Text(const std::variant<int, std::string>& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    return std::get<std::string>(value);
}

}  // namespace

void Analytics::LogEvent(const std::string& name) {
    Record({0.0, name, {}});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, int value) {
    Record({0.0, name, {{parameter, value}}});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    Record({0.0, name, {{parameter, value}}});
}

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    Record({0.0, name, parameters});
}

namespace {
std::filesystem::path& OpenedFile() {
    static std::filesystem::path file;
    return file;
}
}  // namespace

std::filesystem::path Analytics::LogFile() {
    return OpenedFile();
}

void Analytics::Open(const std::filesystem::path& dataDir) {
    Close();
    Writer& w = TheWriter();
    const std::filesystem::path file = dataDir / "analytics.jsonl";
    OpenedFile() = file;
    // O_NOFOLLOW: the data directory is ours, a link planted in it must not redirect our writes.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log::Error("Cannot open {} for analytics events: {}", file.string(), std::strerror(errno));
    } else {
        ::fchmod(fd, 0600);  // an older file may have been made with looser rights
    }
    std::lock_guard lock(w.mutex);
    w.fd = fd;
    w.failure.clear();
    w.reported = fd < 0;  // an open failure has just been said
    w.stop = false;
    w.running = true;
    w.thread = std::thread(WriterLoop, std::ref(w));
}

void Analytics::Close() {
    Writer& w = TheWriter();
    {
        std::lock_guard lock(w.mutex);
        if (!w.running) return;
        w.stop = true;
    }
    w.wake.notify_one();
    if (w.thread.joinable()) w.thread.join();
    ReportFailure();
    std::lock_guard lock(w.mutex);
    if (w.fd >= 0) ::close(w.fd);
    w.fd = -1;
    w.running = false;
    w.stop = false;
}

const std::vector<Analytics::LoggedEvent>& Analytics::Events() {
    return Memory();
}

bool Analytics::Logged(const std::string& name, const std::string& parameter, const std::string& value) {
    for (const auto& event : Memory()) {
        if (event.name != name) continue;
        if (parameter.empty()) return true;
        for (const auto& p : event.parameters)
            if (p.name == parameter && Text(p.value) == value) return true;
    }
    return false;
}

void Analytics::ClearForTests() {
    Memory().clear();
    Writer& w = TheWriter();
    std::lock_guard lock(w.mutex);
    if (!w.running) w.lines.clear();  // lines still waiting for a file belong to the old events
}

void Analytics::RegisterDriveExpectation() {
    DriveExpectation event;
    event.minArgs = 1;
    event.maxArgs = 2;
    event.check = [](const std::vector<std::string>& args, std::string& found) {
        std::string parameter, value;
        if (args.size() == 2) {
            const auto eq = args[1].find('=');
            if (eq == std::string::npos || eq == 0) {
                found = "\"" + args[1] + "\" is not KEY=VALUE";
                return false;
            }
            parameter = args[1].substr(0, eq);
            value = args[1].substr(eq + 1);
        }
        if (Analytics::Logged(args[0], parameter, value)) return true;
        std::string seen;
        for (const auto& e : Memory()) {
            if (e.name != args[0]) continue;
            std::string params;
            for (const auto& p : e.parameters)
                params += (params.empty() ? "" : " ") + p.name + "=" + Text(p.value);
            seen += (seen.empty() ? "" : ", ") + std::string("{") + params + "}";
        }
        found = seen.empty() ? "no event \"" + args[0] + "\" was logged"
                             : "\"" + args[0] + "\" was logged with " + seen;
        return false;
    };
    DriveScript::RegisterExpectation("event", std::move(event));
}

}  // namespace ks::analytics
