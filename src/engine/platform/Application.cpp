#include "engine/platform/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ks {

void Application::Quit() {
    Log::Info("Quit requested.");
    if (Engine* e = Engine::Current()) e->Quit();
}

bool Application::OpenURL(const std::string& url) {
    // Only web addresses leave the game: no file:, no custom schemes, no shell.
    if (url.rfind("https://", 0) != 0 || url.find_first_of(" \t\r\n\"'`") != std::string::npos) {
        Log::Error("Refused to open '{}': only https addresses are opened.", url);
        return false;
    }
    if (!urlOpener) {
        Log::Info("Would open {} (no browser in this backend).", url);
        return false;
    }
    return urlOpener(url);
}

void Application::SetFocused(bool focused) {
    if (isFocused == focused) return;
    isFocused = focused;
    Log::Info(focused ? "App returned to the foreground." : "App went to the background.");
    onPause.Invoke(!focused);
}

}  // namespace ks
