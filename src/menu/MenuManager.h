// The garage menu's controller: one panel at a time by state, the coin balance on screen, the back
// key, the mode selection and exit overlays, the outbound links and the menu music; the showroom's
// turntable and catalogue, buying with coins through the prompt panel, paint and rims per bike, the
// race options and race start, and the settings panel.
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
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "menu/MenuTrack.h"
#include "menu/MenuVehicle.h"
#include "menu/VisualUpgrade.h"
#include "profile/NumberCounter.h"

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
    ks::Ref<NumberCounter> scoreCounter;    // optional: counts Score to each new balance
    ks::Ref<ks::GameObject> profilePanel;   // optional: the back key closes it before anything else
    ks::Ref<ks::Text> menuState;            // optional
    ks::Ref<ks::Button> nextArrow;          // optional
    ks::Ref<ks::Button> prevArrow;          // optional
    ks::Ref<ks::Image> cart;                // optional
    ks::Ref<ks::Text> itemPrice;            // optional
    ks::Ref<ks::Image> locked;              // optional
    std::vector<std::int32_t> rewardCoins;  // daily coins by day; read by the reward manager

    // ---- the showroom
    std::vector<MenuVehicle> menuVehicles;  // the catalogue; the play scene's bikes stand in this order
    std::int32_t vehicleIndex = 0;
    std::int32_t prevVehicleIndex = 0;
    bool autoRotateVehicles = true;  // configured; switched off while the player drags the model
    bool _autoRotate = true;         // the configured value, so auto rotation resumes after a drag
    bool rotateVehicleByDrag = true;
    float rotateSpeed = 5.0f;  // degrees per second
    float rotateDir = 1.0f;
    bool raycastTarget = false;               // the current press started on the shown model
    ks::Ref<ks::Image> speed;                 // optional stat bars
    ks::Ref<ks::Image> accel;                 // optional
    ks::Ref<ks::Image> handling;              // optional
    ks::Ref<ks::Image> braking;               // optional
    ks::Ref<ks::Text> vehicleName;            // optional
    ks::Ref<ks::Text> vehicleCount;           // optional: "3 / 10", where the shown bike sits
    ks::Ref<ks::Text> paintName;              // optional: the chosen paint's name
    ks::Ref<ks::Text> rimName;                // optional: the chosen rims' name
    ks::Ref<ks::Button> selectVehicleButton;  // optional
    ks::Ref<ks::Button> buyVehicleButton;     // optional
    ks::Ref<ks::GameObject> video;            // the advert offer, shown while the bike is not owned
    ks::Ref<ks::GameObject> videobtn;
    ks::Ref<ks::GameObject> play;

    // ---- the prompt panel (each optional)
    ks::Ref<ks::GameObject> promptPanel;
    ks::Ref<ks::Text> promptTitle;
    ks::Ref<ks::Text> promptText;
    ks::Ref<ks::Button> accept;
    ks::Ref<ks::Button> cancel;

    // ---- paint and rims
    std::vector<VisualUpgrade> bodyColors;
    std::vector<VisualUpgrade> rims;
    // List positions (not IDs) of the previewed paint and rim; -1 = none.
    std::int32_t selectedColorID = -1;
    std::int32_t selectedRimID = -1;
    std::int32_t bodyColPrice = 0;
    std::int32_t rimPrice = 0;
    std::int32_t incartCr = 0;
    // What the materials wore before this visit's first preview; null when nothing is pending.
    std::shared_ptr<ks::Texture> lastColTex;
    std::shared_ptr<ks::Texture> lastRimTex;
    ks::Ref<ks::GameObject> colorsPanel;  // optional
    ks::Ref<ks::Button> apply;            // optional
    ks::Ref<ks::Button> buy;              // optional

    // ---- race options: the track catalogue and the step positions of the card's controls
    std::vector<MenuTrack> menuTracks;
    std::int32_t trackIndex = 0;         // nothing changes it: races are on the first track
    std::int32_t raceTypes = 7;          // configured: the top race-type step
    std::int32_t raceTypeIndex = 1;      // 1..raceTypes, shared by every track
    std::int32_t aiDiffIndex = 1;        // 1..4, shared by every track
    std::int32_t maxOpponents = 5;       // configured: the most opponents a track may have
    ks::Ref<ks::Text> trackName;         // optional: what the card shows
    ks::Ref<ks::Text> raceTypeText;      // optional
    ks::Ref<ks::Text> aiDifficultyText;  // optional
    ks::Ref<ks::Text> aiCountText;       // optional
    ks::Ref<ks::Text> lapsText;          // optional

    // ---- the settings panel
    ks::Ref<ks::Slider> masterVolume;            // optional
    ks::Ref<ks::Dropdown> graphicLevel;          // optional; entry i is the engine's quality level i
    ks::Ref<ks::InputField> playerName;          // optional
    ks::Ref<ks::Toggle> mobileTouchSteer;        // needed by the steering handlers
    ks::Ref<ks::Toggle> mobileTiltSteer;         // needed by the steering handlers
    ks::Ref<ks::Toggle> mobileAutoAcceleration;  // needed by ToggleAutoAccel
    ks::Ref<ks::Toggle> steeringAssist;          // optional: the beginners' steering assist
    ks::Ref<ks::Toggle> soundSwitch;             // optional: the sound manager's sound switch
    ks::Ref<ks::Toggle> musicSwitch;             // optional: its music switch
    ks::Ref<ks::Text> volumeText;                // optional: the volume in percent
    ks::Ref<ks::Toggle> reducedMotion;           // optional: panels switch at once instead of easing
    bool applyExpensiveGraphicChanges = false;
    // The race keys, one optional button an action: it shows the action's keys and, pressed, waits
    // for a new one.
    ks::Ref<ks::Button> bindThrottle;
    ks::Ref<ks::Button> bindBrake;
    ks::Ref<ks::Button> bindSteerLeft;
    ks::Ref<ks::Button> bindSteerRight;
    ks::Ref<ks::Button> bindReset;
    ks::Ref<ks::Button> bindLookBack;
    ks::Ref<ks::Text> controlsStatus;  // optional: what the last key press did

    // Where the outbound links go (settings of the game, read from its data).
    std::string moreUrl;
    std::string privacyUrl;
    std::string rateUsUrl;

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- frame and navigation (MenuManager.cpp)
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

    // ---- the showroom (MenuShowroom.cpp)
    void NextArrow();
    void PreviousArrow();
    void CycleVehicles();
    void ChooseVehicle();
    void Dog1afterads();
    void Dog2afterads();
    void BikeReward();
    void CheckForUnlockedVehiclesAndTracks();
    void RotateVehicle();
    void LerpStats();

    // ---- buying and the prompt panel (MenuBuying.cpp)
    void Buy();
    void CreatePromptPanel(const std::string& title, const std::string& prompt);
    void AcceptPrompt();
    void AcceptPromptReward();
    void ClosePromptPanel();

    // ---- paint and rims (MenuCustomize.cpp)
    void CheckForUnlockedCustomizations();
    void SelectColor(int c);
    void SelectRim(int r);
    void ApplyCustomizationChanges();
    void ApplyColorCustomization(int bodyCol, int tovehicleIndex);
    void ApplyRimCustomization(int rimIndex, int tovehicleIndex);
    void RevertCustomizationChanges();
    void LoadCustomizations();

    // ---- race options and the race start (MenuRaceOptions.cpp)
    void Play();
    void AdjustRaceType(std::int32_t val);
    void AdjustLaps(std::int32_t val);
    void AdjustAiCount(std::int32_t val);
    void AdjustAiDifficulty(std::int32_t val);
    void CycleTracks();

    // ---- the settings panel (MenuSettings.cpp)
    void SetGraphicsQuality(std::int32_t level);
    void GetGrahicLevelFromDropdown();
    void SetMasterVolFromSlider();
    void SetPlayerNameFromInputField();
    void ToggleTouchControl(bool b);
    void ToggleTiltControl(bool b);
    void ToggleAutoAccel();
    void ToggleSteeringAssist();
    // Stored as 1 or 0, and applied to the whole UI at once.
    void ToggleReducedMotion();
    // The sound manager's switches, shown beside the volume.
    void ToggleSound(bool on);
    void ToggleMusic(bool on);
    // The race keys (an action is the kit's RaceAction as a number): the next key pressed becomes
    // the action's first key; Escape cancels, the game's own keys are refused, and pressing the
    // waiting button again cancels too. Stored at once.
    void BindKey(std::int32_t action);
    void ResetControls();
    bool WaitingForKey() const { return bindingAction_ >= 0; }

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
    void OpenLink(const std::string& url);
    // The current catalogue entry, or null when the catalogue has none at that index.
    MenuVehicle* CurrentVehicle();
    // The stored choice, or 0 when it is absent or names no bike of this catalogue.
    std::int32_t StoredVehicleIndex() const;
    void RenderShowroom();
    void RenderCart();
    // The current track record, or null when the catalogue has none at that index.
    MenuTrack* CurrentTrack();
    void CheckForUnlockedTracks();
    void StoreRaceSettings();
    void RenderRaceOptions();
    void LoadSettings();
    void AttachSettingsListeners();
    void ShowSoundSwitches();
    // Binds the key pressed this frame to the waiting action; true while a key is awaited or was
    // taken this frame, so no other reading of the keys (the back key) sees it.
    bool CaptureKey();
    void ShowKeyBindings();
    ks::Button* BindButton(std::int32_t action) const;
    bool PromptOpen() const;

    // The state the open prompt was asked from; any other state closes it.
    State promptState_ = State::Main;
    std::int32_t bindingAction_ = -1;  // the action waiting for its key; -1 for none
};
