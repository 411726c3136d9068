// kickstand: parses the command line, opens the log and the preference store, registers the
// scenes and runs the game loop.
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

struct Options {
    bool headless = false;
    bool realtime = false;
    std::string dataDir;
    double seconds = -1.0;
    double frameTime = 1.0 / 60.0;
    std::string scene;
};

int Run(const Options& opt) {
    using namespace ks;
    const std::filesystem::path dataDir = opt.dataDir.empty() ? Paths::DefaultDataDir() : std::filesystem::path(opt.dataDir);
    // With --data-dir everything the run writes stays in that directory.
    const std::filesystem::path logDir = opt.dataDir.empty() ? Paths::DefaultStateDir() : dataDir;
    Paths::EnsurePrivateDir(logDir);
    Log::Init({.console = true, .file = logDir / "kickstand.log"});

    std::unique_ptr<SqlitePrefs> prefs;
    try {
        prefs = SqlitePrefs::Open(dataDir);
    } catch (const StoreLockedError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    PlayerPrefs::Use(prefs.get());

    if (!opt.headless) Log::Info("This build has no window yet; running headless.");

    int exitCode = 0;
    {
        Engine engine(std::make_unique<SteadyClock>());
        content::RegisterScenes(engine);
        std::string first = opt.scene.empty() ? engine.buildList().front() : opt.scene;
        if (!engine.HasScene(first)) {
            std::fprintf(stderr, "There is no scene called \"%s\".\n", first.c_str());
            exitCode = 1;
        } else {
            engine.LoadScene(first);
            const auto frame = std::chrono::duration<double>(opt.frameTime);
            auto next = std::chrono::steady_clock::now();
            while (!engine.quitRequested() && !g_stop &&
                   (opt.seconds < 0 || Time::unscaledTime < opt.seconds - Time::kTolerance)) {
                engine.Step(opt.frameTime);
                if (opt.realtime) {
                    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
                    std::this_thread::sleep_until(next);
                }
            }
            Log::Info("Stopped after {:.2f} s of game-loop time ({} frames).", Time::unscaledTime, Time::frameCount);
        }
    }
    PlayerPrefs::Use(nullptr);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kickstand: a motorbike racing game."};
    app.set_version_flag("--version", std::string("kickstand ") + KS_VERSION);
    Options opt;
    app.add_flag("--headless", opt.headless, "Run with no window, no drawing and no sound");
    app.add_option("--data-dir", opt.dataDir, "Keep preferences and the log in DIR")->type_name("DIR");
    app.add_option("--seconds", opt.seconds, "Quit after S seconds of game-loop time")->type_name("S");
    app.add_flag("--realtime", opt.realtime, "Pace headless frames to the wall clock, as a window would");
    app.add_option("--frame-time", opt.frameTime, "Seconds per headless frame (default 1/60)")
        ->check(CLI::PositiveNumber);
    app.add_option("--scene", opt.scene, "Open the scene NAME directly")->type_name("NAME");
    CLI11_PARSE(app, argc, argv);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        return Run(opt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kickstand: %s\n", e.what());
        return 1;
    }
}
