/*
 * Opens the SDL window with its OpenGL context, links the system's services to the engine and
 * drives the main loop. The constructor sets up video, window and context in that order and
 * installs the hooks for opening links and sharing, which the destructor takes away again. Run
 * then repeats one cycle: PollEvents, the engine's frame, a screenshot if one is due, Present, and
 * the wait for the target frame rate. Window events reach the rest of the game through the static
 * Screen and Application state and through the registered handlers.
 */
#include "engine/app/WindowBackend.h"

#include "engine/app/ColliderView.h"
#include "engine/app/GraphicsDriverPreload.h"
#include "engine/app/PlatformShare.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/ProcessClock.h"
#include "engine/platform/Screen.h"
#include "engine/platform/UserDirs.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace ks {
namespace {

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

// Looks at the environment alone. A variable that names a dead display still passes here and is
// caught by the constructor once SDL has tried it.
bool WindowBackend::DisplayAvailable() {
    return EnvSet("SDL_VIDEODRIVER") || EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

// A constructor that throws never gets its destructor run, so each failing step below has to undo
// the earlier ones itself. NoDisplayError is kept for a missing display; other failures carry
// SDL's reason.
WindowBackend::WindowBackend(const WindowOptions& options) : options_(options) {
    const bool driverChosen = EnvSet("SDL_VIDEODRIVER");
    if (!DisplayAvailable()) throw NoDisplayError();
    // Loading a library waits for any other thread's loading, so the GL driver, the longest load
    // before the window, starts on a worker only once SDL's events have loaded their D-Bus
    // library; the display's set-up then runs beside it. A failure here shows in the next call.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    // Lives until the constructor ends, so the worker is joined, and its hold on the libraries
    // dropped, after the window and context have loaded what they need.
    const GraphicsDriverPreload driverPreload;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Copied first, because SDL_GetError points into SDL's own buffer, which the clean-up may
        // change.
        const std::string why = SDL_GetError();
        SDL_Quit();
        // With a driver named on purpose, the failure is worth explaining; without one it is taken
        // to mean that there is no display.
        if (!driverChosen) throw NoDisplayError();
        throw std::runtime_error("Could not start SDL video: " + why);
    }
    // A display variable pointing at nothing makes SDL settle for its invisible offscreen driver.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver && std::string(driver) == "offscreen") {
        SDL_Quit();
        throw NoDisplayError();
    }

    // These must be set before the window is created, since SDL picks the window's pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Nothing draws with a stencil. Without one, a software rasteriser clears and tests depth on
    // whole words instead of keeping the stencil's bits beside it (1.6 % of a race frame's work).
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = std::clamp(options.width, kMinWindowWidth, 16384);
    const int h = std::clamp(options.height, kMinWindowHeight, 16384);
    if (w != options.width || h != options.height)
        Log::Warn("A {}x{} window is too small for the game; opening it at {}x{}.", options.width,
                  options.height, w, h);
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        const std::string why = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("Could not open the window: " + why);
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw std::runtime_error("Could not get OpenGL 3.3 from the graphics driver: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. A refusal
    // is no reason to stop: the game runs on with the driver's own setting.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0)
        Log::Warn("Cannot turn vsync {} here ({}).", options.vsync ? "on" : "off", SDL_GetError());
    Screen::fullScreen = options.fullscreen;
    // Fills in Screen before the first frame, without waiting for a resize event.
    UpdateScreenSize();
    Log::Info("Window {}x{} (drawable {}x{}) on the {} video driver.", w, h, Screen::width, Screen::height,
              videoDriver());

    Application::urlOpener = [](const std::string& url) {
        // Application::OpenURL has already refused anything but https.
        if (SDL_OpenURL(url.c_str()) != 0) {
            Log::Error("Could not open {}: {}", url, SDL_GetError());
            return false;
        }
        return true;
    };
    Application::sharer = ShareWithPlatform;
}

WindowBackend::~WindowBackend() {
    // The hooks are static and call into SDL, so they go before SDL shuts down. The context is
    // then deleted ahead of the window it was made for.
    Application::urlOpener = nullptr;
    Application::sharer = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

const char* WindowBackend::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "unknown";
}

void WindowBackend::Attach(Engine& engine) {
    // Modules already present are kept, so an engine that brings its own renderer does not get a
    // second one.
    if (!engine.GetModule<Renderer>()) engine.AddModule<Renderer>();
    if (!engine.GetModule<ColliderView>()) engine.AddModule<ColliderView>();
}

int WindowBackend::AddEventHandler(EventHandler handler) {
    handlers_.emplace_back(nextHandlerId_, std::move(handler));
    // Returns the id stored just above, then moves on, so ids are not reused after a removal.
    return nextHandlerId_++;
}

void WindowBackend::RemoveEventHandler(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void WindowBackend::UpdateScreenSize() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    // A window may report a size of 0; the floor of 1 keeps divisions by width or height valid for
    // readers of Screen.
    Screen::width = std::max(1, dw);
    Screen::height = std::max(1, dh);
    // Pixels per window unit: a drawable 2560 wide in a window 1280 wide gives 2.
    Screen::dpiScale = ww > 0 ? float(dw) / float(ww) : 1.0f;
}

void WindowBackend::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error("Could not {} full screen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
        // Screen::fullScreen keeps its old value here, so it still matches the window.
        return;
    }
    Screen::fullScreen = fullscreen;
    UpdateScreenSize();
}

// Empties SDL's queue and returns false once the window is to close. A close request only sets a
// flag, so the events queued behind it still reach the handlers.
bool WindowBackend::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::SetFocused(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        closed_ = true;
                        break;
                    default:
                        break;
                }
                break;
            // Phones send these instead of focus changes.
            case SDL_APP_WILLENTERBACKGROUND:
                Application::SetFocused(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Application::SetFocused(true);
                break;
            case SDL_KEYDOWN:
                // Leaves the switch, not the loop: a held F11 does not flicker between modes,
                // while the handlers below still receive the repeats.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                // Only noted here, because the picture is not drawn yet; Run takes it after the
                // engine's frame.
                if (e.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
                break;
            default:
                break;
        }
        // A handler may remove itself or others; iterate over a copy.
        const auto handlers = handlers_;
        // A handler removed by an earlier one still gets this event from the copy; the removal
        // counts from the next event.
        for (const auto& [id, handler] : handlers) handler(e);
    }
    return !closed_;
}

void WindowBackend::Present() {
    SDL_GL_SwapWindow(window_);
    // How long the player waited for a picture, from the process's start: said once a run.
    static bool firstShown = false;
    if (!firstShown) {
        firstShown = true;
        if (const auto ms = ProcessClock::MillisecondsSinceStart())
            Log::Info("First frame shown {:.0f} ms after start.", *ms);
    }
}

std::filesystem::path WindowBackend::ScreenshotDir(const std::filesystem::path& fallback) {
    // A variable set on purpose wins; then the folder the desktop calls Pictures, in its language.
    if (const char* v = std::getenv("XDG_PICTURES_DIR"); v && *v == '/')
        return std::filesystem::path(v) / "Kickstand";
    if (auto pictures = UserDirs::Find("PICTURES")) return *pictures / "Kickstand";
    if (EnvSet("HOME")) return std::filesystem::path(std::getenv("HOME")) / "Pictures" / "Kickstand";
    return fallback;
}

std::string WindowBackend::ScreenshotFileName() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts agree. The name pads it to
    // three digits, 7 ms as 007, which keeps shots from one second in order when sorted by name.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    char name[64];
    std::snprintf(name, sizeof name, "kickstand-%s-%03d.png", stamp, int(ms));
    return name;
}

void WindowBackend::TakeF12Screenshot() {
    // Cleared before anything can fail, so one key press means one attempt and not a retry every
    // frame.
    screenshotRequested_ = false;
    if (!Services::takeScreenshot) return;
    const std::filesystem::path file = ScreenshotDir(options_.fallbackScreenshotDir) / ScreenshotFileName();
    if (Services::takeScreenshot(file.string()))
        Log::Info("Screenshot saved to {}", file.string());
    else
        Log::Error("Could not save the screenshot {}", file.string());
}

// Returns 0 when the loop ends normally and 1 when the requested screenshot could not be written.
int WindowBackend::Run(Engine& engine, const RunOptions& options) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    auto fpsStart = last;
    auto lastSwap = last;
    // The report's window: the time from one swap to the next, and what the renderer drew.
    std::vector<double> frameMs;
    long drawCalls = 0, triangles = 0;
    while (!engine.quitRequested() && !(options.stopRequested && options.stopRequested())) {
        const auto frameStart = clock::now();
        if (!PollEvents()) break;
        // A long stall (a debugger, a dragged window) must not fling the world forward.
        const double dt = std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0, 0.25);
        // Set to the real time, so what the clamp cut off is dropped: after a 3 s stall the world
        // moves 0.25 s and does not catch up later.
        last = frameStart;
        engine.Frame(dt);
        if (const Renderer* r = engine.GetModule<Renderer>(); r && !r->drewThisFrame()) {
            // Not drawn (a scene switch, see Renderer::Render): the window keeps the last picture.
            if (options.seconds >= 0 && Time::unscaledTime >= options.seconds - Time::kTolerance) break;
            // Skips the swap, the report and the frame-rate wait, so the next frame follows at
            // once. A pending F12 request stays pending until a frame is drawn.
            continue;
        }

        // Comes before Present because a swap leaves the back buffer's content undefined. The run
        // ends with this picture, whether or not it was saved.
        if (!options.screenshot.empty() && Time::unscaledTime >= options.screenshotAfter - Time::kTolerance) {
            const bool ok = Services::takeScreenshot && Services::takeScreenshot(options.screenshot.string());
            if (!ok) std::fprintf(stderr, "Could not write the screenshot %s.\n", options.screenshot.c_str());
            return ok ? 0 : 1;
        }
        if (screenshotRequested_) TakeF12Screenshot();
        Present();

        if (options.fpsReport) {
            const auto swapped = clock::now();
            frameMs.push_back(std::chrono::duration<double, std::milli>(swapped - lastSwap).count());
            // Not moved by undrawn frames, so their time counts towards the next picture's
            // interval, as the player sees it.
            lastSwap = swapped;
            if (const Renderer* r = engine.GetModule<Renderer>()) {
                drawCalls += r->stats().drawCalls;
                triangles += r->stats().triangles;
            }
            const double sinceReport = std::chrono::duration<double>(swapped - fpsStart).count();
            if (sinceReport >= 5.0) {
                const auto n = long(frameMs.size());
                std::sort(frameMs.begin(), frameMs.end());
                const auto at = [&](double q) {
                    // Reads a percentile from the sorted times: with 250 frames p50 is index 125
                    // and p99 index 247. The min keeps the index inside the list.
                    return frameMs[std::min(frameMs.size() - 1, std::size_t(q * double(n)))];
                };
                // 300 frames in 5 s read as 60.0 FPS and 16.67 ms a frame. The draw call and
                // triangle averages are whole-number divisions, rounded down.
                Log::Info(
                    "FPS: {:.1f} ({:.2f} ms a frame over {} frames; p50 {:.1f} ms, p99 {:.1f} ms; "
                    "{} draw calls, {} triangles a frame)",
                    double(n) / sinceReport, 1000.0 * sinceReport / double(n), n, at(0.5), at(0.99),
                    drawCalls / n, triangles / n);
                fpsStart = swapped;
                frameMs.clear();
                drawCalls = triangles = 0;
            }
        }
        // A negative limit means no limit.
        if (options.seconds >= 0 && Time::unscaledTime >= options.seconds - Time::kTolerance) break;
        if (Application::targetFrameRate > 0) {
            const auto budget = std::chrono::duration_cast<clock::duration>(
                std::chrono::duration<double>(1.0 / Application::targetFrameRate));
            // Measured from the frame's start, so work counts against the budget: at 60 a second,
            // a frame that took 10 ms sleeps about 6.7 ms. A late frame does not sleep, and its
            // delay is not taken from the next one.
            std::this_thread::sleep_until(frameStart + budget);
        }
    }
    return 0;
}

}  // namespace ks
