#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <memory>
#include <mutex>

namespace ks {
namespace {

std::mutex g_mutex;
std::shared_ptr<spdlog::logger> g_logger;
std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> g_recent;
std::size_t g_recentLines = 4096;

void Build(const Log::Options& options) {
    std::vector<spdlog::sink_ptr> sinks;
    g_recentLines = options.recentLines;
    g_recent = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(options.recentLines);
    g_recent->set_pattern("%l: %v");
    sinks.push_back(g_recent);
    if (options.console) {
        auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        console->set_pattern("[%l] %v");
        sinks.push_back(console);
    }
    if (!options.file.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.file.parent_path(), ec);
        try {
            auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                options.file.string(), options.maxFileBytes, options.rotatedFiles);
            file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
            sinks.push_back(file);
        } catch (const spdlog::spdlog_ex& e) {
            // A log file we cannot open must not stop the game; the console still has it.
            g_logger = std::make_shared<spdlog::logger>("kickstand", sinks.begin(), sinks.end());
            g_logger->error("Cannot open the log file {}: {}", options.file.string(), e.what());
        }
    }
    g_logger = std::make_shared<spdlog::logger>("kickstand", sinks.begin(), sinks.end());
    g_logger->set_level(spdlog::level::info);
    g_logger->flush_on(spdlog::level::info);
}

}  // namespace

void Log::Init(const Options& options) {
    std::lock_guard lock(g_mutex);
    Build(options);
}

std::shared_ptr<spdlog::logger> Log::Logger() {
    std::lock_guard lock(g_mutex);
    if (!g_logger) Build(Options{});
    return g_logger;
}

std::vector<std::string> Log::Recent() {
    Logger();
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> recent;
    {
        std::lock_guard lock(g_mutex);
        recent = g_recent;
    }
    return recent->last_formatted();
}

bool Log::Contains(std::string_view text) {
    for (const auto& line : Recent())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

Log::Throttle::Verdict Log::Throttle::Allow(const std::string& key, double now) {
    auto [it, first] = entries_.try_emplace(key);
    Entry& e = it->second;
    // A clock that went back (a new engine started its own) lets the line through.
    if (!first && now >= e.writtenAt && now - e.writtenAt < interval_) {
        ++e.heldBack;
        return {false, 0};
    }
    const Verdict v{true, e.heldBack};
    e = {now, 0};
    // Lines that stopped coming are forgotten now and then, so the table stays small.
    if (entries_.size() > 256)
        std::erase_if(entries_, [&](const auto& kv) { return now - kv.second.writtenAt > 10.0 * interval_; });
    return v;
}

void Log::ClearRecent() {
    std::lock_guard lock(g_mutex);
    if (!g_logger) return;
    // spdlog's ring buffer cannot be emptied, so a fresh one takes its place among the sinks.
    auto fresh = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(g_recentLines);
    fresh->set_pattern("%l: %v");
    for (auto& sink : g_logger->sinks())
        if (sink == g_recent) sink = fresh;
    g_recent = fresh;
}

}  // namespace ks
