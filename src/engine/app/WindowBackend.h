// The window backend: an SDL2 window with an OpenGL 3.3 core context, the renderer, platform
// events handed to whoever listens (input), and the real-time game loop with its frame cap.
#pragma once

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ks {

// There is no screen to open a window on; the message is the one a player sees.
class NoDisplayError : public std::runtime_error {
  public:
    NoDisplayError() : std::runtime_error(kMessage) {}
    static constexpr const char* kMessage =
        "No display found: set DISPLAY, run under xvfb-run, or use --headless.";
};

// The smallest window, in points. The canvas fits its 1280x720 reference into any shape, so no
// ratio makes panels meet; what a smaller window costs is the size of the type. At 800 points wide
// or 450 high the UI is drawn at 0.625 of its reference size, the smallest at which the captions
// (16 units, 10 pixels there) still read; a taller 800-wide window such as 800x600 is drawn at the
// same size with room above and below.
inline constexpr int kMinWindowWidth = 800;
inline constexpr int kMinWindowHeight = 450;

struct WindowOptions {
    std::string title = "Kickstand";
    int width = 1280;  // window points; landscape by default, never below the minimum above
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Where F12 screenshots go when the player has no pictures folder.
    std::filesystem::path fallbackScreenshotDir;
};

struct RunOptions {
    double seconds = -1.0;             // quit after this much game-loop time; negative: run until closed
    std::filesystem::path screenshot;  // written after screenshotAfter seconds, then quit
    double screenshotAfter = 0.0;
    bool fpsReport = false;  // log the frame rate, p50 / p99 frame times, draw calls and triangles every 5 s
    std::function<bool()> stopRequested;  // e.g. a signal arrived
};

class WindowBackend {
  public:
    using EventHandler = std::function<void(const SDL_Event&)>;

    // Opens the window and its GL context. Throws NoDisplayError when there is no display (SDL
    // would otherwise fall back to an invisible offscreen window) and std::runtime_error when
    // SDL or GL cannot start. SDL_VIDEODRIVER=offscreen, set on purpose, draws with no screen.
    explicit WindowBackend(const WindowOptions& options);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Whether a window could be shown at all: a display variable, or a video driver chosen on
    // purpose. Cheap; the constructor checks again with SDL itself.
    static bool DisplayAvailable();

    // Adds the renderer to the engine. Destroy the engine before this backend: its renderer's
    // GPU objects belong to this window's context.
    void Attach(Engine& engine);

    // Every SDL event polled is passed to each handler, in the order they were added.
    int AddEventHandler(EventHandler handler);
    void RemoveEventHandler(int id);

    // Handles this frame's events; false once the window has been closed.
    bool PollEvents();
    void Present();
    // Poll events, run a frame, swap, hold to the frame cap; until closed or asked to stop.
    // Returns the exit code: 0, or 1 when a requested screenshot could not be written.
    int Run(Engine& engine, const RunOptions& options);

    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!Screen::fullScreen); }
    const char* videoDriver() const;
    SDL_Window* window() const { return window_; }

    // $XDG_PICTURES_DIR/Kickstand when that variable is set, else the Pictures folder of
    // ~/.config/user-dirs.dirs /Kickstand, else ~/Pictures/Kickstand, else (no $HOME) fallback.
    static std::filesystem::path ScreenshotDir(const std::filesystem::path& fallback);
    // A file name for a screenshot taken now, e.g. kickstand-20240131-142501-123.png.
    static std::string ScreenshotFileName();

  private:
    void UpdateScreenSize();
    void TakeF12Screenshot();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    WindowOptions options_;
    std::vector<std::pair<int, EventHandler>> handlers_;
    int nextHandlerId_ = 1;
    bool closed_ = false;
    bool screenshotRequested_ = false;
};

}  // namespace ks
