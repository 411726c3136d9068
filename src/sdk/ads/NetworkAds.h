// The second advert network's stand-in: initialise with a game id, test mode and a listener, load
// and show placements with listeners, and a show's end reported as completed, skipped or unknown.
// Listeners are sets of callbacks; an empty one is simply not called.
#pragma once

#include <functional>
#include <string>

namespace ks::ads {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, Initialize, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class ShowCompletionState { Completed, Skipped, Unknown };
const char* ToString(InitializationError e);
const char* ToString(LoadError e);
const char* ToString(ShowError e);

struct InitializationListener {
    std::function<void()> complete;
    std::function<void(InitializationError, const std::string& message)> failed;
};
struct LoadListener {
    std::function<void(const std::string& placement)> loaded;
    std::function<void(const std::string& placement, LoadError, const std::string& message)> failed;
};
struct ShowListener {
    std::function<void(const std::string& placement, ShowError, const std::string& message)> failed;
    std::function<void(const std::string& placement)> start;
    std::function<void(const std::string& placement)> click;
    std::function<void(const std::string& placement, ShowCompletionState)> complete;
};

class NetworkAds {
  public:
    static bool isSupported() { return true; }
    static const char* platformName() { return "Linux"; }
    static void Initialize(const std::string& gameId, bool testMode, InitializationListener listener = {});
    static bool isInitialized();
    static void Load(const std::string& placement, LoadListener listener = {});
    // Shows a loaded placement once; it must be loaded again before the next show.
    static void Show(const std::string& placement, ShowListener listener = {});
    static bool IsLoaded(const std::string& placement);
    static void ResetForTests();
};

}  // namespace ks::ads
