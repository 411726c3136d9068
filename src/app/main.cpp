// kickstand: parses the command line, opens the log and the preference store, registers the
// scenes and runs the game loop.
#include "content/MenuScene.h"
#include "content/SaveProblemBanner.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/StartupScenes.h"
#include "content/TrackScene.h"
#include "engine/app/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioModule.h"
#include "engine/drive/DriveModule.h"
#include "engine/drive/Monkey.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Font.h"
#include "engine/ui/Motion.h"
#include "engine/ui/UIModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Network.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "kit/KitKeys.h"
#include "profile/FPSCS.h"
#include "sdk/ads/AdSandbox.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}

struct Options {
    bool headless = false;
    bool realtime = false;
    std::string dataDir;
    double seconds = -1.0;
    double frameTime = 1.0 / 60.0;
    std::string scene;
    // The window.
    bool fullscreen = false;
    bool windowed = false;
    std::string size;
    bool noVsync = false;
    std::string screenshot;
    double screenshotAfter = 1.0;
    bool fpsReport = false;
    std::string drive;
    std::optional<std::uint64_t> monkey;
};

// "1280x720" → {1280, 720}; nothing for anything else.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    static const std::regex form(R"(^([0-9]{3,5})x([0-9]{3,5})$)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return std::nullopt;
    return std::pair{std::stoi(m[1]), std::stoi(m[2])};
}

void RunHeadless(ks::Engine& engine, const Options& opt) {
    using namespace ks;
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
}

int Run(const Options& opt) {
    using namespace ks;
    // Said before anything else is printed, so a player without a screen reads just this.
    if (!opt.headless && !WindowBackend::DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", NoDisplayError::kMessage);
        return 1;
    }
    const std::filesystem::path dataDir =
        opt.dataDir.empty() ? Paths::DefaultDataDir() : std::filesystem::path(opt.dataDir);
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
    analytics::Analytics::Open(dataDir);
    analytics::Analytics::RegisterDriveExpectation();  // before the drive script is parsed

    // Headless, the sound output is silent: the music's megabytes of samples would go unheard.
    if (opt.headless) content::sounds::SilenceMusic();
    content::sounds::StartMusic();  // on workers while the window opens and the first scenes load
    // Headless, nobody sees the title card: a scene that shows it paints its art when it is built.
    if (!opt.headless) content::PaintTitleBike();

    // The window outlives the engine: the renderer's GPU objects belong to its context.
    std::unique_ptr<WindowBackend> window;
    if (!opt.headless) {
        WindowOptions wo;
        wo.fullscreen = opt.fullscreen && !opt.windowed;
        wo.vsync = !opt.noVsync;
        wo.fallbackScreenshotDir = dataDir;
        if (auto size = ParseSize(opt.size)) std::tie(wo.width, wo.height) = *size;
        try {
            window = std::make_unique<WindowBackend>(wo);
        } catch (const NoDisplayError& e) {
            PlayerPrefs::Use(nullptr);
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    // A missing font file throws here, naming it. Headless, nothing draws the labels, so text is
    // laid out from the fonts' metrics and no atlas is baked. With the screen's size known, the
    // atlases and the title card's art are made on workers while the first scene is set up.
    Font::LoadDefaults();
    Font::bakesGlyphs = window != nullptr;
    UIModule::PrewarmFonts();
    if (window) content::PaintTitleArt();
    // Painted while the title card shows; headless, nothing is drawn and the menu may make its own.
    std::optional<content::MenuArtPainter> menuArt;
    if (window) menuArt.emplace();

    // The whole script is read before the game starts, so a typo fails at once.
    std::optional<DriveScript> script;
    if (!opt.drive.empty()) {
        try {
            script = DriveScript::FromFile(opt.drive);
        } catch (const DriveScriptError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
    }

    int exitCode = 0;
    {
        Engine engine(std::make_unique<SteadyClock>());
        if (window) window->Attach(engine);
        content::RegisterScenes(engine);
        if (opt.monkey) {
            // Written beside the log, so the run can be read and played again with --drive.
            const std::string text =
                MonkeyScript(*opt.monkey, opt.seconds, engine.sceneNames(), engine.buildList());
            const std::filesystem::path file = dataDir / ("monkey-" + std::to_string(*opt.monkey) + ".drive");
            std::ofstream(file) << text;
            Log::Info("The monkey plays seed {} for {:.0f} s: {}", *opt.monkey, opt.seconds, file.string());
            script = DriveScript::FromString(text, file.string());
        }
        // In this order: the script queues its events before input applies them, and the UI
        // reads what input applied.
        DriveModule* drive = script ? &engine.AddModule<DriveModule>(std::move(*script)) : nullptr;
        InputModule& input = engine.AddModule<InputModule>();
        engine.AddModule<UIModule>().drawsOverlay = window != nullptr;
        // The player's reduced-motion choice holds in whichever scene the game starts.
        Motion::reduced = ::keys::Get(::keys::ReducedMotion) == 1;
        engine.AddModule<PhysicsWorld>();
        AudioModule& audio = engine.AddModule<AudioModule>(
            AudioSettings{.output = opt.headless ? AudioOutput::Silent : AudioOutput::Device});
        // The setting that stops a race pausing when the window loses focus keeps the sound on too;
        // read at each change, so turning it off mid-run takes effect at once.
        const auto focusListener = Application::onPause.AddListener([&audio](bool) {
            audio.fadeInBackground = PlayerPrefs::GetInt(kit::keys::PauseOnFocusLoss, 1) != 0;
        });
        const int inputHandler =
            window ? window->AddEventHandler([&input](const SDL_Event& e) { input.HandleEvent(e); }) : 0;
        content::AddSaveProblemBanner(engine);
        std::string first = opt.scene.empty() ? engine.buildList().front() : opt.scene;
        if (!engine.HasScene(first)) {
            std::fprintf(stderr, "There is no scene called \"%s\".\n", first.c_str());
            exitCode = 1;
        } else {
            engine.LoadScene(first);
            if (window) {
                RunOptions ro;
                ro.seconds = opt.seconds;
                ro.screenshot = opt.screenshot;
                ro.screenshotAfter = opt.screenshotAfter;
                ro.fpsReport = opt.fpsReport;
                ro.stopRequested = [] { return g_stop.load(); };
                exitCode = window->Run(engine, ro);
            } else {
                if (!opt.screenshot.empty()) Log::Info("Nothing is drawn headless; no screenshot is taken.");
                RunHeadless(engine, opt);
            }
            Log::Info("Stopped after {:.2f} s of game-loop time ({} frames).", Time::unscaledTime,
                      Time::frameCount);
            if (opt.monkey) {
                // The monkey may quit the game (Escape on the menu) or run out of time: both fine.
                exitCode = drive->finished() ? drive->exitCode() : 0;
            } else if (drive && !drive->finished()) {
                std::fprintf(stderr, "The drive script was stopped before its end.\n");
                exitCode = 2;
            } else if (drive) {
                exitCode = drive->exitCode();
            }
        }
        if (window) window->RemoveEventHandler(inputHandler);
        Application::onPause.RemoveListener(focusListener);
    }
    window.reset();
    analytics::Analytics::Close();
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
    app.add_flag("-f,--fullscreen", opt.fullscreen, "Open the window full screen (F11 toggles)");
    app.add_flag("-w,--windowed", opt.windowed, "Open in a window (the default; wins over --fullscreen)");
    app.add_option("-s,--size", opt.size, "Window size in points, e.g. 1280x720")
        ->type_name("WxH")
        ->check([](const std::string& v) {
            return ParseSize(v) ? std::string() : "expected WIDTHxHEIGHT, e.g. 1280x720";
        });
    app.add_flag("--no-vsync", opt.noVsync, "Do not wait for the display's refresh");
    app.add_option("--screenshot", opt.screenshot, "Write a PNG of the window to FILE, then quit")
        ->type_name("FILE");
    app.add_option("--screenshot-after", opt.screenshotAfter,
                   "Seconds of game-loop time before --screenshot (default 1)")
        ->type_name("S")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--drive", opt.drive,
                   "Play the drive script FILE (docs/drive.md); exit 0 when it holds, 2 when not")
        ->type_name("FILE");
    app.add_option("--monkey", opt.monkey,
                   "Play random but valid input from SEED for --seconds S (default 60), headless or not")
        ->type_name("SEED");
    app.add_flag("--fps-report", opt.fpsReport,
                 "Log the average frames per second every 5 seconds and show them in races");
    // Pins what the start-up sees of the network, so a test or a demo does not depend on the machine.
    bool offline = false;
    bool online = false;
    auto* offlineFlag = app.add_flag("--offline", offline, "Behave as if there were no network connection");
    app.add_flag("--online", online, "Behave as if there were a network connection")->excludes(offlineFlag);
    bool autopilot = false;
    app.add_flag("--autopilot", autopilot,
                 "Let an AI rider ride the player's bike in races (demos and tests)");
    bool wrongWayStart = false;
    app.add_flag("--wrong-way-start", wrongWayStart,
                 "Start the player's bike facing back down the course on the race track (to see the "
                 "wrong-way warning)");
    std::string adsOutcome;
    app.add_option(
           "--ads", adsOutcome,
           "Make every advert end the same way: loaded, load-failure, show-failure, skipped or completed")
        ->type_name("OUTCOME")
        ->check(CLI::IsMember({"loaded", "load-failure", "show-failure", "skipped", "completed"}));
    CLI11_PARSE(app, argc, argv);
    if (opt.monkey && opt.seconds < 0) opt.seconds = 60.0;
    ks::content::SetTrackAutopilot(autopilot);
    ks::content::SetTrackReversedStart(wrongWayStart);
    FPSCS::requested = opt.fpsReport;  // the races show the readout too
    if (!adsOutcome.empty()) ks::ads::AdSandbox::Force(ks::ads::ParseOutcome(adsOutcome));
    if (offline) ks::Network::Force(ks::NetworkReachability::NotReachable);
    if (online) ks::Network::Force(ks::NetworkReachability::ReachableViaLocalAreaNetwork);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        return Run(opt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kickstand: %s\n", e.what());
        return 1;
    }
}
