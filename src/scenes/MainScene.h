// The start-up scene's controller: sets the frame rate the game aims for, starts the advertising
// SDK with its return-to-app advert hook, and moves on to the splash. Something in the start-up
// scene (its title card's clip) calls LoadScene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "sdk/ads/MobileAds.h"

class MainScene : public ks::Component {
  public:
    static constexpr double kFeatureWait = 6.5;  // real seconds for the app-open advert to load

    void Awake() override;
    void Start() override;

    // Opens the scene at build index 1 (the splash), replacing this one.
    void LoadScene();

    // The app-state hook: back in the foreground with a connection, offer an app-open advert.
    static void OnAppStateChanged(ks::ads::AppState state);
    // The return-to-app advert sequence (real time).
    static ks::Sequence waitForFeature();
    // True once the hook is installed in this process.
    static bool hookInstalled();
    static void ResetForTests();
};
