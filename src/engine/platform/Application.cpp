/*
 * Passes requests to quit, open a link or share text on to the running engine or to the installed
 * handlers, and logs instead when no handler is there. Focus news travels the other way:
 * SetFocused filters out repeats and turns each real change into an onPause event.
 */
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

Application::ShareResult Application::ShareText(const std::string& subject, const std::string& body) {
    if (!sharer) {
        Log::Info("Would share \"{}\": {} (nothing to share with in this backend).", subject, body);
        return ShareResult::Failed;
    }
    const ShareResult result = sharer(subject, body);
    if (result == ShareResult::Failed) Log::Error("Sharing \"{}\" failed.", subject);
    return result;
}

void Application::SetFocused(bool focused) {
    // A platform may report the same state twice; listeners still get one event per change.
    if (isFocused == focused) return;
    isFocused = focused;
    Log::Info(focused ? "App returned to the foreground." : "App went to the background.");
    // isFocused is already updated here, so a listener that reads it sees the new state.
    onPause.Invoke(!focused);
}

}  // namespace ks
