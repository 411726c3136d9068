// The game's view of the program it runs in: quitting, frame rate, links, background and
// foreground. The window backend installs the handlers that need a real platform; without them
// (headless, tests) the calls are logged and do nothing harmful.
#pragma once

#include "engine/core/Event.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>

namespace ks {

class Application {
  public:
    // Frames per second the loop aims for; -1 means as the display allows.
    static inline int targetFrameRate = -1;
    static inline bool isFocused = true;
    // Fires with true when the app goes to the background (window focus lost), false on return.
    static inline Event<bool> onPause;

    static void Quit();
    // Opens an https address with the system's handler; anything else is refused and logged.
    static bool OpenURL(const std::string& url);
    // Reports a change of focus from the platform; fires onPause when it changes.
    static void SetFocused(bool focused);

    // What became of a text handed to the platform to share.
    enum class ShareResult {
        Failed,  // nowhere to put it (headless) or the platform refused; logged
        Copied,  // on the clipboard, for the player to paste (desktop)
        Opened,  // the system's share sheet is open (phone)
    };
    static ShareResult ShareText(const std::string& subject, const std::string& body);

    // Installed by the window backend.
    static inline std::function<bool(const std::string&)> urlOpener;
    static inline std::function<ShareResult(const std::string& subject, const std::string& body)> sharer;
};

// Services that exist only where something is drawn; null in the headless backend.
class Services {
  public:
    // Writes the next drawn frame to a PNG file; returns false when it could not.
    static inline std::function<bool(const std::string& path)> takeScreenshot;
    // Where a world point appears on screen through the main camera (pixels, origin top-left),
    // or nothing when it is behind the camera or there is no camera. Installed by the renderer.
    static inline std::function<std::optional<glm::vec2>(const glm::vec3& world)> worldToScreen;
};

}  // namespace ks
