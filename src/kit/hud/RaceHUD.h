// The race HUD: the 3-2-1-GO countdown, position, lap, time, speed and the readout the race's
// rules ask for, the touch or tilt controls, pause, the respawn fade and the results table. It builds
// its own canvas and reads the live race director and player bike every frame.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kit/hud/HudText.h"
#include "kit/hud/RaceCues.h"
#include "kit/race/RaceSettings.h"
#include "kit/race/rules/RaceRules.h"

namespace ks {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace ks

namespace ks::kit {

class RaceDirector;
class RaceResults;
class Racer;
class SpeedLines;
class TouchButton;

class RaceHUD : public Component {
  public:
    static inline Ref<RaceHUD> instance;

    // Built at Awake. The game hides racePanel on its own pause and re-activates it on resume.
    GameObject* racePanel = nullptr;
    GameObject* countdownPanel = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* resultsPanel = nullptr;
    GameObject* fadeOverlay = nullptr;
    GameObject* pauseButton = nullptr;
    GameObject* leftButton = nullptr;
    GameObject* rightButton = nullptr;
    GameObject* brakeButton = nullptr;
    GameObject* accelerateButton = nullptr;
    GameObject* tiltGauge = nullptr;
    GameObject* lapTimesBlock = nullptr;  // this lap, the last and the best, and the gaps either side
    GameObject* minimap = nullptr;
    GameObject* noticePanel = nullptr;  // "WRONG WAY" or "FINAL LAP" in the upper middle

    // Configured by the builder.
    int sortingOrder = 0;  // the game's own pause and result panels sit on higher canvases
    // The director normally starts its own countdown (its startOnStart). A scene that clears that
    // sets this instead, and the HUD starts the countdown on the first frame it sees the director.
    bool startCountdown = false;
    // Touch or tilt; the director's settings when not set.
    std::optional<ControlType> controlType;
    // Off for a game that tells the end of the race on panels of its own: the race panel still
    // goes when the player's race is done, but the results table never shows.
    bool showResults = true;
    // Streaks at the screen's sides near top speed; off for a player who asked for less motion.
    bool speedLines = true;
    // What the pause button is called (set before Awake), for a game that finds it by name.
    std::string pauseButtonName = "pauseButton";

    // PAUSE pressed: raised when something listens, else the HUD pauses by itself.
    Event<> pauseRequested;
    Event<> quitRequested;      // QUIT on the HUD's own pause panel
    Event<> continueRequested;  // CONTINUE on the results panel
    // RETRY and NEXT beside it, each shown only when something listens.
    Event<> retryRequested;
    Event<> nextRequested;

    // Button operations. Losing the window's focus mid-race presses PAUSE too, unless the player
    // turned that off (PauseOnFocusLoss 0).
    void Pause();
    void Resume();
    void Quit();
    void Continue();
    void Retry();
    void Next();

    bool paused() const { return paused_; }
    // The player's race is done (or the race over): the results are up, unless showResults is off.
    bool showingResults() const { return showingResults_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    static constexpr int kMaxRows = 8;  // the player and up to kMaxOpponents, with room to spare

    // What the readouts show now, so a text is only rewritten when its value changed.
    struct Shown {
        int position = -1, field = -1, lap = -1, laps = -1, speed = -1, countdown = -2;
        long time = -1;
        int rules = -2;  // the director's rules generation, -1 with no player: the readout is for these
        std::optional<ControlType> controls;
        bool autoAccelerate = false;
        bool hasBike = true, hasLaps = true;
        long lapNow = -1, lastLap = -1, bestLap = -1;
        int ahead = -2, behind = -2;  // tenths of a second; -1 with nobody there
        int notice = -1;
        std::array<const Racer*, kMaxRows> standings{};
    };

    void Build();
    void BuildReadouts(GameObject& panel);
    void BuildControls(GameObject& panel);
    void BuildCountdown(GameObject& canvas);
    void BuildPause(GameObject& canvas);
    void BuildResults(GameObject& canvas);

    void Bind(RaceDirector* director);
    void OnCountdownStarted();
    void ShowNothing();
    void ShowCountdown(const RaceDirector& director);
    void ShowReadouts(const RaceDirector& director, const Racer* player);
    void ShowRaceTypeReadout(const RaceDirector& director, const Racer* player);
    void ShowStandings(const RaceDirector& director);
    void ShowLapTimes(const RaceDirector& director, const Racer* player);
    void ShowNotice(const RaceDirector& director, const Racer* player);
    void ShowControls(const RaceDirector& director);
    void ShowResults(const RaceDirector& director, const Racer* player, bool refresh);

    GameObject* canvas_ = nullptr;
    SpeedLines* speedLines_ = nullptr;
    GameObject* standingsBlock_ = nullptr;
    GameObject* timeBlock_ = nullptr;
    Text* positionText_ = nullptr;
    Text* lapText_ = nullptr;
    GameObject* lapBlock_ = nullptr;
    Text* timeText_ = nullptr;
    GameObject* speedBlock_ = nullptr;
    Text* speedText_ = nullptr;
    Image* revFill_ = nullptr;
    GameObject* extraBlock_ = nullptr;
    Text* extraCaption_ = nullptr;
    Text* extraValue_ = nullptr;
    Text* extraSub_ = nullptr;
    std::array<Text*, kMaxRows> standingRows_{};
    Text* lapNowText_ = nullptr;
    Text* lastLapText_ = nullptr;
    Text* bestLapText_ = nullptr;
    Text* aheadText_ = nullptr;
    Text* behindText_ = nullptr;
    Text* noticeText_ = nullptr;
    RectTransform* tiltMarker_ = nullptr;
    Text* countdownText_ = nullptr;
    RectTransform* countdownRect_ = nullptr;
    Image* fadeImage_ = nullptr;
    RaceResults* results_ = nullptr;

    Ref<RaceDirector> director_;  // the one whose events we listen to
    Event<>::ListenerId countdownListener_ = 0;
    Event<bool>::ListenerId focusListener_ = 0;
    bool sounded_ = false;  // the countdown hook has run for director_
    bool started_ = false;  // startCountdown has been acted on for director_
    bool paused_ = false;
    bool showingResults_ = false;
    float countdownAge_ = 0.0f;  // seconds the countdown's current figure has been shown
    Shown shown_;
    hud::WrongWayWatch wrongWay_;
    float lastDistance_ = -1.0f;  // the player's distance along the course last frame
    int finalLapShownFor_ = -1;   // the lap count the notice was last shown at
    float finalLapAge_ = 1e9f;    // seconds "FINAL LAP" has been up
    RaceReadout readout_;         // kept from frame to frame, so a line is formatted only when it changes
    hud::TextBuffer buffer_;
};

}  // namespace ks::kit
