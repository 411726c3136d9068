/*
 * Plays the part of a second advert network, whose adverts are known by placement name instead of
 * by object. One shared state holds the initialised flag, the game id and the placements ready to
 * show; Load adds a placement and Show takes it out again. Outcomes, delays and the poster come
 * from AdSandbox, so this network and the one in MobileAds share one screen and one set of rates.
 * Failures always reach the listener through the clock, never from inside the call.
 */
#include "sdk/ads/NetworkAds.h"

#include <set>

#include "sdk/ads/AdSandbox.h"

namespace ks::ads {
namespace {

constexpr double kInitSeconds = 0.2;
constexpr double kReportSeconds = 0.05;

struct NetworkState {
    bool initialized = false;
    std::string gameId;
    // A set, so loading a placement twice before a show still allows only one show, though each
    // load calls its own listener.
    std::set<std::string> loaded;
    std::set<std::string> loading;
};
NetworkState& N() {
    static NetworkState state;
    return state;
}

}  // namespace

// The default branch covers Unknown and any value outside the enum, here and in the two overloads
// below.
const char* ToString(InitializationError e) {
    switch (e) {
        case InitializationError::InternalError:
            return "INTERNAL_ERROR";
        case InitializationError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case InitializationError::AdBlockerDetected:
            return "AD_BLOCKER_DETECTED";
        default:
            return "UNKNOWN";
    }
}
const char* ToString(LoadError e) {
    switch (e) {
        case LoadError::Initialize:
            return "INITIALIZE_FAILED";
        case LoadError::InternalError:
            return "INTERNAL_ERROR";
        case LoadError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case LoadError::NoFill:
            return "NO_FILL";
        case LoadError::Timeout:
            return "TIMEOUT";
        default:
            return "UNKNOWN";
    }
}
const char* ToString(ShowError e) {
    switch (e) {
        case ShowError::NotInitialized:
            return "NOT_INITIALIZED";
        case ShowError::NotReady:
            return "NOT_READY";
        case ShowError::VideoPlayerError:
            return "VIDEO_PLAYER_ERROR";
        case ShowError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case ShowError::NoConnection:
            return "NO_CONNECTION";
        case ShowError::AlreadyShowing:
            return "ALREADY_SHOWING";
        case ShowError::InternalError:
            return "INTERNAL_ERROR";
        default:
            return "UNKNOWN";
    }
}

void NetworkAds::Initialize(const std::string& gameId, bool, InitializationListener listener) {
    AdSandbox::After(kInitSeconds, [gameId, listener = std::move(listener)] {
        // Checked when the report is due, so a bad id also fails through the listener after the
        // delay. An earlier successful initialisation stays in force.
        if (gameId.empty()) {
            if (listener.failed)
                listener.failed(InitializationError::InvalidArgument, "The game id is empty.");
            return;
        }
        // State is set before the callback, so complete can call Show or Load and find the network
        // initialised.
        N().initialized = true;
        N().gameId = gameId;
        if (listener.complete) listener.complete();
    });
}

bool NetworkAds::isInitialized() {
    return N().initialized;
}

void NetworkAds::Load(const std::string& placement, LoadListener listener) {
    N().loading.insert(placement);
    // The delay is read now, but the checks run when it has passed. A load requested together with
    // Initialize therefore succeeds at the default 1.5 s, since initialisation ends at 0.2 s; with
    // a delay of 0.1 s it would report Initialize.
    AdSandbox::After(AdSandbox::Settings().loadSeconds, [placement, listener = std::move(listener)] {
        N().loading.erase(placement);
        if (placement.empty()) {
            if (listener.failed)
                listener.failed(placement, LoadError::InvalidArgument, "The placement id is empty.");
        } else if (!N().initialized) {
            if (listener.failed)
                listener.failed(placement, LoadError::Initialize, "The network is not initialised.");
        } else if (!AdSandbox::RollLoad()) {
            if (listener.failed) listener.failed(placement, LoadError::NoFill, "No advert is available.");
        } else {
            // Marked as loaded before the callback, so a listener may call Show straight away.
            N().loaded.insert(placement);
            if (listener.loaded) listener.loaded(placement);
        }
    });
}

bool NetworkAds::IsLoaded(const std::string& placement) {
    return N().loaded.count(placement) != 0;
}

void NetworkAds::Show(const std::string& placement, ShowListener listener) {
    // Captures copies of the placement and the listener, since the report runs after Show has
    // returned and its arguments may be gone.
    auto fail = [placement, listener](ShowError error, std::string message) {
        AdSandbox::After(kReportSeconds, [placement, listener, error, message] {
            if (listener.failed) listener.failed(placement, error, message);
        });
    };
    if (!N().initialized) return fail(ShowError::NotInitialized, "The network is not initialised.");
    if (!IsLoaded(placement)) return fail(ShowError::NotReady, "Placement " + placement + " is not ready.");
    // Taken out before the roll and the screen check, so a show that fails at either still costs
    // the load: after VideoPlayerError or AlreadyShowing, the next Show reports NotReady until the
    // placement is loaded again.
    N().loaded.erase(placement);
    if (AdSandbox::RollShowFailure())
        return fail(ShowError::VideoPlayerError, "The video could not be played.");
    const bool onScreen = AdSandbox::ShowFullScreen(
        "SPONSORED VIDEO", AdSandbox::Settings().rewardedSeconds, true, true,
        [placement, listener](bool watched) {
            if (listener.complete)
                listener.complete(placement,
                                  watched ? ShowCompletionState::Completed : ShowCompletionState::Skipped);
        });
    if (!onScreen) return fail(ShowError::AlreadyShowing, "Another advert is already on screen.");
    // Runs inside Show once the poster is up, so start comes before complete.
    if (listener.start) listener.start(placement);
}

void NetworkAds::ResetForTests() {
    // Clears the state but not the clock. A load still pending then reports Initialize, unless the
    // network has been initialised again by that time.
    N() = {};
}

}  // namespace ks::ads
