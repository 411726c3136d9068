#include "scenes/MainScene.h"

#include "ads/AdsManager.h"
#include "ads/AppOpenAdManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Network.h"

using namespace ks;

namespace {
bool installed = false;
constexpr double kAfterShow = 0.05;
}  // namespace

void MainScene::Awake() {
    // The one place the game sets it: phones default to 30 fps, which makes a race feel sluggish.
    Application::targetFrameRate = 300;
}

void MainScene::Start() {
    ads::MobileAds::Initialize([](const ads::InitializationStatus&) {
        // Whatever the status, the hook goes in, once per process.
        if (installed) return;
        installed = true;
        ads::AppStateEventNotifier::AppStateChanged.AddListener(&MainScene::OnAppStateChanged);
    });
}

void MainScene::LoadScene() {
    SceneManager::LoadScene(1);
}

bool MainScene::hookInstalled() {
    return installed;
}
void MainScene::ResetForTests() {
    installed = false;
}

void MainScene::OnAppStateChanged(ads::AppState state) {
    if (state != ads::AppState::Foreground) return;
    if (Network::Reachability() == NetworkReachability::NotReachable) return;
    // The start-up scene is long gone by the time the player comes back: the sequence runs on the
    // ad manager, which lasts the whole run and owns the overlay it shows.
    AdsManager* host = AdsManager::Instance.get();
    if (!host) {
        Log::Info("No ad manager is live: no app-open advert on return");
        return;
    }
    host->StartSequence(waitForFeature());
}

Sequence MainScene::waitForFeature() {
    AppOpenAdManager& manager = AppOpenAdManager::Instance();
    if (!manager.IsAdAvailable() && !manager.isShowingAd) manager.LoadAd();
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads) co_return;
    if (ads->Adsfeature) ads->Adsfeature->SetActive(true);
    co_await WaitForSecondsRealtime{kFeatureWait};
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    co_await WaitForSecondsRealtime{kAfterShow};
    ads = AdsManager::Instance.get();
    if (ads && ads->Adsfeature) ads->Adsfeature->SetActive(false);
}
