// The garage menu's controller: one panel at a time by state, the coin balance on screen, the back
// key, the mode selection and exit overlays, the outbound links and the menu music.
#pragma once

#include <cstdint>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class MenuManager : public ks::Component {
  public:
    enum class State { Main, VehicleSelect, TrackSelect, Customize, Settings, Loading };

    // The live controller of the menu scene; the reward manager and the daily reward reach it here.
    // The menu never clears it, so callers test it before use.
    static inline ks::Ref<MenuManager> Instance;
    // True until the first menu start of this run: the daily reward panel opens only then.
    static inline bool FirstOpen = true;

    // ---- runtime
    State state = State::Main;
    State previousState = State::Main;  // where the settings panel returns to
    std::shared_ptr<ks::AsyncOperation> async;

    // ---- configured by the scene (optional ones are tested before each use; the others are too,
    // so a scene that lacks one shows less rather than faulting)
    ks::Ref<ks::GameObject> mainPanel;
    ks::Ref<ks::GameObject> vehicleSelectPanel;
    ks::Ref<ks::GameObject> trackSelectPanel;
    ks::Ref<ks::GameObject> customizePanel;
    ks::Ref<ks::GameObject> settingsPanel;
    ks::Ref<ks::GameObject> loadingPanel;
    ks::Ref<ks::Image> loadingBar;         // optional
    ks::Ref<ks::GameObject> vehicleStats;  // optional
    ks::Ref<ks::GameObject> BikeStats;
    ks::Ref<ks::GameObject> Bikepanel;
    ks::Ref<ks::GameObject> ModeSelection;
    // Grass, snow, city. Entries 1 and 2 carry their lock overlay as their first child.
    std::vector<ks::Ref<ks::Button>> Modes;
    ks::Ref<ks::GameObject> ExitPanel;
    ks::Ref<ks::GameObject> dailyReward;
    ks::Ref<ks::Text> playerCurrency;
    ks::Ref<ks::Text> Score;
    ks::Ref<ks::Text> menuState;            // optional
    ks::Ref<ks::Button> nextArrow;          // optional
    ks::Ref<ks::Button> prevArrow;          // optional
    ks::Ref<ks::Image> cart;                // optional
    ks::Ref<ks::Text> itemPrice;            // optional
    ks::Ref<ks::Image> locked;              // optional
    std::vector<std::int32_t> rewardCoins;  // daily coins by day; read by the reward manager

    // Where the outbound links go (settings of the game, read from its data).
    std::string moreUrl;
    std::string privacyUrl;
    std::string rateUsUrl;

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- handlers
    void VehicleSelect();
    void TrackSelect();
    void Customize();
    void Settings();
    void Back();
    void ModeExit();
    void Exit();
    void ExitFromMode();
    void Quit_Yes();
    void Quit_No();
    void More();
    void Privacy();
    void RateUs();
    void UpdateUI();
    void CheckModesLocking();
    void ButtonSFX();
    void addcoins();

    // The loading sequence of a race start: loads `sceneName` asynchronously and fills the loading
    // bar each frame until the new scene replaces the menu.
    ks::Sequence LoadScene(std::string sceneName);

    // A balance as the player reads it: digit grouping of `locale`, no decimals, then " Cr".
    static std::string FormatCredits(int amount, const std::locale& locale);
    // The locale the balance is grouped by: the player's environment locale, or the classic one
    // when the environment names a locale this machine does not have.
    static const std::locale& PlayerLocale();

  private:
    void LoadValues();
    void CycleVehicles();
    void OpenLink(const std::string& url);
};
