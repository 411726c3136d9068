/*
 * Runs the splash as a chain: Start launches coDelay, which calls myCo to empty the bar and start
 * delayFillMount, which opens the menu itself when offline or through AppOpenAdWindow otherwise.
 * The bar follows a timer and measures no actual loading. Its waits use game time and so depend on
 * the time scale, while the advert waits use real time.
 */
#include "scenes/SceneLoaderNew.h"

#include <string>

#include "ads/AppOpenAdManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Network.h"
#include "scenes/SceneNames.h"

using namespace ks;

namespace {
constexpr int kSteps = 100;
constexpr float kStep = 0.01f;
constexpr double kStepWait = 0.2;     // game time
constexpr double kStartDelay = 1.0;   // game time
constexpr double kOfflineWait = 3.0;  // game time
constexpr double kAdvertWait = 7.0;   // real time for the app-open advert to load
constexpr double kAfterAdvert = 1.2;  // real time
}  // namespace

void SceneLoaderNew::Start() {
    StartSequence(coDelay());
}

Sequence SceneLoaderNew::coDelay() {
    co_await WaitForSeconds{kStartDelay};
    myCo();
}

void SceneLoaderNew::myCo() {
    fillMount = 0.0f;
    StartSequence(delayFillMount());
}

Sequence SceneLoaderNew::delayFillMount() {
    // Counting steps instead of testing the fill against 1 fixes the length at 100 waits of 0.2 s,
    // whatever rounding the float sum gathers.
    for (int step = 0; step < kSteps; ++step) {
        fillMount = fillMount + kStep;
        ShowFill();
        co_await WaitForSeconds{kStepWait};
    }
    if (Network::Reachability() == NetworkReachability::NotReachable) {
        co_await WaitForSeconds{kOfflineWait};
        SceneManager::LoadScene(scenes::MainMenu);
    } else {
        auto window = AppOpenAdWindow();
        co_await window;
    }
}

Sequence SceneLoaderNew::AppOpenAdWindow() {
    AppOpenAdManager::Instance().LoadAd();
    co_await WaitForSecondsRealtime{kAdvertWait};
    if (!AppOpenAdManager::Instance().isloadfailsAd) AppOpenAdManager::Instance().ShowAdIfAvailable();
    co_await WaitForSecondsRealtime{kAfterAdvert};
    SceneManager::LoadScene(scenes::MainMenu);
}

void SceneLoaderNew::ShowFill() {
    if (imgLoading) imgLoading->SetFillAmount(fillMount);
    if (!txtLoading) return;
    // Any fill above 0.97 reads as 100%, so the final label does not depend on the sum reaching
    // exactly 1.
    if (fillMount > 0.97f) {
        txtLoading->text = "Loading: 100%";
    } else {
        // The product stays a float before truncation, as the player has always seen it.
        const float percent = fillMount * 100.0f;
        txtLoading->text = "Loading: " + std::to_string(static_cast<int>(percent)) + "%";
    }
}
