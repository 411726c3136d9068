// The race HUD over a small race: the countdown and its sound hook, the readouts from the racers,
// the touch and tilt controls under real pointer and finger events, pause, and the results table.
#include <SDL_events.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIModule.h"
#include "engine/render/Texture.h"
#include "kit/hud/HudText.h"
#include "kit/hud/Minimap.h"
#include "kit/hud/RaceHUD.h"
#include "kit/input/TouchControls.h"
#include "kit/race/CountdownSound.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

// The tests count time in frames of this length, so 60 * 6 steps are six seconds.
constexpr double kFrame = 1.0 / 60.0;

// Takes the place of the game's countdown sound by putting itself in the shared instance, then
// counts how often it is asked to sound. The calls pointer must be set before the first Sound,
// which writes through it.
class CountingSound : public CountdownSound {
  public:
    int* calls = nullptr;
    void Awake() override { instance = this; }
    void Sound() override { ++*calls; }
};

class HUD : public ::testing::Test {
  protected:
    // The time scale and the held touch controls are shared by the whole process, so they are put
    // back here before any HUD exists. The input module is kept because the tests feed their
    // pointer and finger events straight into it.
    void SetUp() override {
        Log::Init({.console = false});
        Time::timeScale = 1.0f;
        TouchControls::Current().Release();
        input = &engine.AddModule<InputModule>();
        engine.AddModule<UIModule>();
    }
    // Undoes what a test may have changed in shared state: the window size, a pause or slow
    // motion, held buttons and the registered sound. It also runs when an ASSERT has ended the
    // test early, so the next test starts from the same values.
    void TearDown() override {
        Screen::width = Screen::kReferenceWidth;
        Screen::height = Screen::kReferenceHeight;
        Time::timeScale = 1.0f;
        TouchControls::Current().Release();
        CountdownSound::instance.reset();
    }

    // A director over a closed oval with four riders, the player second on the grid. The
    // countdown waits for the test unless `start` is set.
    RaceDirector& MakeRace(bool start = false, RaceType type = RaceType::Circuit) {
        // Stores the new director in the fixture, so a later call makes racer() refer to the newer
        // race.
        GameObject& g = GameObject::Create("Director");
        auto& d = g.AddComponent<RaceDirector>();
        d.settings.raceType = type;
        d.settings.laps = 3;
        d.startOnStart = start;
        // A closed square of 100 m sides. The distance along it starts again at the first point,
        // which the wrong-way test makes use of.
        d.path = std::make_shared<RacePath>(
            std::vector<glm::vec3>{{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}, 12.0f, true);
        const char* names[] = {"Ann", "You", "Cal", "Dee"};
        for (int i = 0; i < 4; ++i) {
            auto& r = GameObject::Create(names[i]).AddComponent<Racer>();
            r.displayName = names[i];
            r.isPlayer = i == 1;
            // Places count from one while the list counts from zero, so the player at index 1 is
            // second.
            r.position = i + 1;
            // Progress falls by 10 m a rider, 40, 30, 20 and 10, in agreement with the places just
            // given. The gap readouts later work from these spacings.
            r.progress = static_cast<float>(40 - 10 * i);
            d.racers.emplace_back(r);
        }
        director = &d;
        return d;
    }
    RaceHUD& MakeHUD() {
        hud = &GameObject::Create("RaceHUD").AddComponent<RaceHUD>();
        return *hud;
    }
    // Looks riders up by the order they were created in, not by their place, so racer(1) is the
    // player even after a test has moved it to first or last. MakeRace must have run.
    Racer& racer(int i) { return *director->racers[static_cast<std::size_t>(i)].get(); }
    // Paths start below the HUD's own object, so MakeHUD comes first. The path is reported before
    // the result is used, so a misspelt or renamed element can be told from the log.
    Text& TextAt(const char* path) {
        GameObject* g = hud->gameObject().FindChild(path);
        EXPECT_NE(g, nullptr) << path;
        return *g->GetComponent<Text>();
    }
    glm::vec2 CentreOf(const GameObject& g) { return g.GetComponent<RectTransform>()->screenRect().centre(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    // Press and release fall in separate frames so that the UI sees the button go down before it
    // goes up. It steps the fixture's engine, so tests that run an engine of their own write the
    // same sequence out with that one.
    void Click(const GameObject& g) {
        input->PressPointer(CentreOf(g));
        Step();
        input->ReleasePointer(CentreOf(g));
        Step();
    }
    // SDL gives finger positions as fractions of the window, so pixels are divided by the screen
    // size: 320 on a screen 1280 wide becomes 0.25. The id tells one finger from another and must
    // be the same for down and up.
    void Finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / static_cast<float>(Screen::width);
        e.tfinger.y = at.y / static_cast<float>(Screen::height);
        input->HandleEvent(e);
    }

    Engine engine;
    // Points into whichever engine is being stepped. Tests that build an engine for each case set
    // it again before sending events.
    InputModule* input = nullptr;
    RaceDirector* director = nullptr;
    RaceHUD* hud = nullptr;
};

// Samples the countdown figure on each frame and keeps one entry per figure, so the order, the
// zoom at both ends and the opacity can be checked afterwards without knowing the exact frame at
// which a figure changes.
TEST_F(HUD, CountsDownThreeTwoOneGoThenClears) {
    MakeRace(true);
    MakeHUD();
    std::vector<std::string> shown;
    std::vector<float> firstZoom, lastZoom;  // of each figure as it appears and as it goes
    glm::vec4 goColour{0.0f};
    float faintest = 1.0f;
    // Six seconds cover the three figures and GO's own second, with time left over to see the
    // panel go.
    for (int i = 0; i < 60 * 6; ++i) {
        Step();
        const Text& figure = TextAt("canvas/countdownPanel/countdownText");
        // Frames with the panel hidden are skipped, so text left in it before or after the
        // countdown does not count as a figure.
        if (!hud->countdownPanel->activeInHierarchy()) continue;
        // The outline's alpha is divided by the theme's own, so 1 means the outline is at its full
        // strength even where the theme makes it translucent. A fade in either fill or outline
        // would pull the minimum below 1.
        faintest = std::min({faintest, figure.colour.a, figure.effectColour.a / Theme::outline.a});
        // The same text as the last entry means the same figure, so only its latest zoom is
        // replaced. What remains there at the end is the zoom on the figure's last visible frame.
        if (!shown.empty() && shown.back() == figure.text) {
            lastZoom.back() = figure.zoom;
            continue;
        }
        shown.push_back(figure.text);
        firstZoom.push_back(figure.zoom);
        lastZoom.push_back(figure.zoom);
        // Overwritten by each new figure, so after the loop it holds the colour of the last one,
        // GO.
        goColour = figure.colour;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO!"}));
    EXPECT_EQ(goColour, Theme::accent);
    EXPECT_EQ(faintest, 1.0f) << "a figure stays at full colour until it goes";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The bound lies under the 1.8 a figure starts from, because the first frame seen may
        // already be a little way into the shrink.
        EXPECT_GT(firstZoom[i], 1.5f) << shown[i] << " punches in large";
        // The tolerance leaves room for GO, which swells by up to 0.06 while it holds.
        EXPECT_NEAR(lastZoom[i], 1.0f, 0.07f) << shown[i] << " has settled before it goes";
    }
    EXPECT_FALSE(hud->countdownPanel->activeInHierarchy()) << "GO goes after its second";
    EXPECT_TRUE(hud->racePanel->activeInHierarchy());
}

// The hook sounds once for the whole countdown, not once a figure, and a HUD that arrives a frame
// after the start still sounds it. With no hook, or one already destroyed, the countdown must run
// without a call.
TEST_F(HUD, CountdownStartSoundsTheLiveHookOnce) {
    struct Case {
        const char* name;
        bool liveSound;
        bool hudAfterCountdownStarted;
        int calls;
    };
    for (const Case& c : {Case{"live", true, false, 1}, Case{"none", false, false, 0},
                          Case{"destroyed", false, false, 0}, Case{"late HUD", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        Engine fresh;  // each case its own scene and clock
        input = &fresh.AddModule<InputModule>();
        fresh.AddModule<UIModule>();
        if (c.liveSound || std::string(c.name) == "destroyed") {
            auto& s = GameObject::Create("RaceSound").AddComponent<CountingSound>();
            s.calls = &calls;
            // The destroyed sound has already been told where to count, so a call to it through a
            // stale instance would show up as a count above zero.
            if (!c.liveSound) Object::Destroy(&s);
        }
        RaceDirector& d = MakeRace(false);
        if (!c.hudAfterCountdownStarted) MakeHUD();
        fresh.Step(kFrame);
        // The frame before this lets a HUD made early see the grid before the countdown begins. In
        // the late case the HUD first appears when the countdown is already running.
        d.StartCountdown();
        fresh.Step(kFrame);
        if (c.hudAfterCountdownStarted) MakeHUD();
        // Five seconds run past GO, so a second call at a later figure would be counted too.
        for (int i = 0; i < 60 * 5; ++i) fresh.Step(kFrame);
        EXPECT_EQ(calls, c.calls);
        // The sound writes to this pass's local counter, so it must not stay registered for the
        // next case.
        CountdownSound::instance.reset();
    }
}

TEST_F(HUD, HudCanStartTheCountdownItself) {
    RaceDirector& d = MakeRace(false);
    // The flag is set after the component is added but before the first step, so the HUD must not
    // read it until it updates. The director is told not to start by itself, which leaves the HUD
    // as the only cause of leaving the grid.
    MakeHUD().startCountdown = true;
    Step(3);
    EXPECT_NE(d.phase(), RacePhase::Grid);
}

// Checks that the readouts follow the racers' fields from frame to frame: the HUD is built once
// and the values are changed under it.
TEST_F(HUD, ShowsPositionLapAndStandingsFromTheRacers) {
    MakeRace();
    MakeHUD();
    Step(2);
    EXPECT_EQ(TextAt("canvas/racePanel/positionBlock/positionText").text, "2/4");
    EXPECT_EQ(TextAt("canvas/racePanel/lapBlock/lapText").text, "1/3");
    EXPECT_EQ(TextAt("canvas/racePanel/standings/standings0").text, "1  Ann");
    EXPECT_EQ(TextAt("canvas/racePanel/standings/standings1").colour, Theme::accent) << "the player's row";

    // Hand the lead to the player on the second lap; the director's own update is stopped so the
    // hand-set fields stand.
    director->SetEnabled(false);
    // Both places are changed, so that no two riders share one when the standings are sorted.
    racer(1).position = 1;
    racer(0).position = 2;
    // The lap field counts from zero: 0 reads as 1/3 and 1 as 2/3.
    racer(1).lap = 1;
    Step();
    EXPECT_EQ(TextAt("canvas/racePanel/positionBlock/positionText").text, "1/4");
    EXPECT_EQ(TextAt("canvas/racePanel/lapBlock/lapText").text, "2/3");
    EXPECT_EQ(TextAt("canvas/racePanel/standings/standings0").text, "1  You");
    EXPECT_EQ(TextAt("canvas/racePanel/standings/standings0").colour, Theme::accent);

    racer(1).lap = 7;  // past the last lap: never "8/3"
    Step();
    EXPECT_EQ(TextAt("canvas/racePanel/lapBlock/lapText").text, "3/3");
}

// One HUD is taken through the race types in turn, so the block must follow the setting on each
// frame and not just when it is built. All the figures are set beforehand, and each type has to
// pick out its own.
TEST_F(HUD, RaceTypeReadoutsAndTheRespawnFade) {
    struct Case {
        RaceType type;
        const char* value;
        const char* sub;
        bool red;
    };
    MakeRace();
    MakeHUD();
    Step(2);
    // With the director stopped, nothing recomputes the score, clock or fade that the test sets by
    // hand.
    director->SetEnabled(false);
    Racer& you = racer(1);
    you.bestLapTime = 41.2;
    you.lastTrapSpeed = 143.4f;
    you.score = 512.0f;  // drift points
    // Shown as 4.3, rounded up to the next tenth, so the readout does not reach zero while time
    // remains. It is also low enough to turn red.
    you.clock = 4.21f;
    you.driftCombo = 120.0f;
    for (const Case& c : {Case{RaceType::TimeTrial, "0:41.20", nullptr, false},
                          Case{RaceType::SpeedTrap, "143 KM/H", nullptr, false},
                          Case{RaceType::Checkpoints, "4.3", nullptr, true},
                          Case{RaceType::Drift, "512", "+120 COMBO", false},
                          Case{RaceType::LapKnockout, "Dee", nullptr, false}}) {
        SCOPED_TRACE(RaceTypeName(c.type));
        director->settings.raceType = c.type;
        Step();
        EXPECT_TRUE(hud->gameObject().FindChild("canvas/racePanel/raceTypeBlock")->activeInHierarchy());
        const Text& value = TextAt("canvas/racePanel/raceTypeBlock/Value");
        EXPECT_EQ(value.text, c.value);
        // A null here means the case makes no claim about the second line.
        if (c.sub) {
            EXPECT_EQ(TextAt("canvas/racePanel/raceTypeBlock/Sub").text, c.sub);
        }
        // Compared both ways, so a readout left red by the checkpoint case would fail in the drift
        // case that follows.
        EXPECT_EQ(value.colour == Theme::fail, c.red);
    }
    director->settings.raceType = RaceType::Circuit;
    Step();
    EXPECT_FALSE(hud->gameObject().FindChild("canvas/racePanel/raceTypeBlock")->activeInHierarchy());

    you.fade = 0.5f;  // respawning: the screen dims with the racer's fade
    Step();
    ASSERT_TRUE(hud->fadeOverlay->activeInHierarchy());
    EXPECT_FLOAT_EQ(hud->fadeOverlay->GetComponent<Image>()->colour.a, 0.5f);
    you.fade = 0.0f;
    Step();
    // At zero the overlay is switched off rather than drawn fully transparent.
    EXPECT_FALSE(hud->fadeOverlay->activeInHierarchy());
}

TEST_F(HUD, TheKnockOutReadoutNamesWhoGoesOutNextInRedWhenItIsThePlayer) {
    RaceDirector& d = MakeRace(false, RaceType::Elimination);
    // A tenth of a second is 6 frames, so the 12 steps after the start pass GO and leave about 0.1
    // s of racing on the clock.
    d.countdownSeconds = 0.1f;
    d.eliminationInterval = 20.0f;
    MakeHUD();
    Step(2);
    const Text& value = TextAt("canvas/racePanel/raceTypeBlock/Value");
    const Text& sub = TextAt("canvas/racePanel/raceTypeBlock/Sub");
    EXPECT_EQ(value.text, "-:--") << "no clock before GO";
    d.StartCountdown();
    Step(12);
    ASSERT_EQ(d.phase(), RacePhase::Racing);
    // About 19.9 s are left at this point, so the clock does not cut the fraction off, which would
    // read 0:19.
    EXPECT_EQ(value.text, "0:20");
    EXPECT_EQ(sub.text, "OUT NEXT: Dee");
    EXPECT_NE(sub.colour, Theme::fail);

    // The player drops to last: named, in red; a clock under five seconds is red too.
    d.SetEnabled(false);
    // The player and Dee swap places, so the HUD has to find the last rider by position and not by
    // the list, where Dee is still at the end.
    racer(1).position = 4;
    racer(3).position = 2;
    Step();
    EXPECT_EQ(sub.text, "OUT NEXT: You");
    EXPECT_EQ(sub.colour, Theme::fail);
    // The two colours are independent: the name is red because it is the player's, while nearly 20
    // s keep the clock in its usual colour.
    EXPECT_NE(value.colour, Theme::fail);
    // The director has to run again because it is what counts the clock down.
    d.SetEnabled(true);
    // From about 19.9 s to under 4 takes just under 16 s, so the frame limit is barely reached. It
    // keeps a clock that does not move from hanging the test.
    for (int i = 0; i < 60 * 16 && d.timeLeft() >= 4.0f; ++i) Step();
    EXPECT_EQ(value.text, "0:04");
    EXPECT_EQ(value.colour, Theme::fail);
}

// Steering is by buttons or by the gauge, never both in these cases, and automatic acceleration
// takes only the throttle button away. The brake stays in each of them. The settings change under
// a live HUD, which must follow within one frame.
TEST_F(HUD, TouchButtonsForTouchAndAGaugeForTilt) {
    struct Case {
        ControlType type;
        bool autoAccelerate;
        bool steering, gauge, accelerate;
    };
    MakeRace();
    MakeHUD();
    for (const Case& c : {Case{ControlType::Touch, false, true, false, true},
                          Case{ControlType::Tilt, false, false, true, true},
                          Case{ControlType::Touch, true, true, false, false}}) {
        // Type times ten plus the flag gives each case its own number in the trace.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.autoAccelerate);
        director->settings.controlType = c.type;
        director->settings.autoAcceleration = c.autoAccelerate;
        Step();
        EXPECT_EQ(hud->leftButton->activeInHierarchy(), c.steering);
        EXPECT_EQ(hud->rightButton->activeInHierarchy(), c.steering);
        EXPECT_EQ(hud->tiltGauge->activeInHierarchy(), c.gauge);
        EXPECT_EQ(hud->accelerateButton->activeInHierarchy(), c.accelerate);
        EXPECT_TRUE(hud->brakeButton->activeInHierarchy());
    }
    hud->controlType = ControlType::Tilt;  // the builder's choice wins over the settings
    director->settings.controlType = ControlType::Touch;
    Step();
    EXPECT_TRUE(hud->tiltGauge->activeInHierarchy());
}

TEST_F(HUD, HeldTouchButtonsWriteTheTouchControls) {
    MakeRace();
    MakeHUD();
    Step(2);
    auto& held = TouchControls::Current();

    // The mouse pointer holds the throttle while a finger works the steering below, so the HUD
    // must keep the holds apart and not let one release end the other.
    input->PressPointer(CentreOf(*hud->accelerateButton));
    Step();
    EXPECT_TRUE(held.accelerate);
    EXPECT_FALSE(held.brake);

    // A second finger on the left button while the first still holds the throttle.
    Finger(SDL_FINGERDOWN, 7, CentreOf(*hud->leftButton));
    Step();
    EXPECT_TRUE(held.accelerate);
    EXPECT_TRUE(held.left);
    Finger(SDL_FINGERUP, 7, CentreOf(*hud->leftButton));
    Step(2);
    EXPECT_FALSE(held.left);

    input->ReleasePointer(CentreOf(*hud->accelerateButton));
    Step();
    EXPECT_FALSE(held.accelerate);

    // Hiding the HUD lets go of everything still held.
    input->PressPointer(CentreOf(*hud->brakeButton));
    Step();
    EXPECT_TRUE(held.brake);
    // No step follows before the check, so the release has to happen as the HUD is switched off. A
    // disabled HUD gets no later update in which to do it, and the brake would stay on.
    hud->gameObject().SetActive(false);
    EXPECT_FALSE(held.brake);
}

TEST_F(HUD, PausesItselfWhenNothingListens) {
    MakeRace();
    MakeHUD();
    Step(2);
    // No listener is attached yet, so the HUD stops the clock and shows its own panel.
    Click(*hud->pauseButton);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(hud->pausePanel->activeInHierarchy());
    EXPECT_FALSE(hud->racePanel->activeInHierarchy());

    int quits = 0;
    hud->quitRequested.AddListener([&] { ++quits; });
    // This click is made with the time scale at zero, so the buttons must answer even though game
    // time stands still.
    Click(*hud->pausePanel->FindChild("Box/Resume"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(hud->pausePanel->activeInHierarchy());
    EXPECT_TRUE(hud->racePanel->activeInHierarchy());

    Click(*hud->pauseButton);
    // Quitting goes through the HUD's event, and the HUD puts the time scale back itself, since
    // this listener only counts.
    Click(*hud->pausePanel->FindChild("Box/Quit"));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(Time::timeScale, 1.0f) << "what the quit opens must not start frozen";

    // The game's own pause takes over once it listens.
    int requests = 0;
    hud->pauseRequested.AddListener([&] { ++requests; });
    Click(*hud->pausePanel->FindChild("Box/Resume"));
    Click(*hud->pauseButton);
    // With a listener attached the click only raises the request. The time scale stays at 1, so
    // the HUD has not paused on its own as well.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// Sets the field by hand for each outcome, then checks the title, the order of the rows, the
// highlight and the way out. Each case has a fresh engine, so no finished race or open table
// carries over.
TEST_F(HUD, ResultsListTheStandingsWithThePlayerHighlighted) {
    struct Case {
        const char* title;
        RaceType type;
        bool playerOut;
        int playerPlace;
    };
    for (const Case& c :
         {Case{"YOU WIN!", RaceType::Circuit, false, 1}, Case{"2ND PLACE", RaceType::Circuit, false, 2},
          Case{"KNOCKED OUT", RaceType::LapKnockout, true, 4},
          Case{"TIME UP", RaceType::Checkpoints, true, 4}}) {
        SCOPED_TRACE(c.title);
        Engine fresh;
        input = &fresh.AddModule<InputModule>();
        fresh.AddModule<UIModule>();
        MakeRace(false, c.type);
        MakeHUD();
        fresh.Step(kFrame);
        director->SetEnabled(false);
        // Order the field with the player at its place; the player is done, the others race on.
        std::vector<Racer*> order = {&racer(0), &racer(2), &racer(3)};
        // Puts the player in at its place among the other three: place 2 gives Ann, You, Cal, Dee,
        // and place 4 puts the player at the end.
        order.insert(order.begin() + (c.playerPlace - 1), &racer(1));
        for (int i = 0; i < 4; ++i) {
            order[static_cast<std::size_t>(i)]->position = i + 1;
            order[static_cast<std::size_t>(i)]->progress = static_cast<float>(1000 - 100 * i);
            // Only those ahead of the player have finished, and nobody has when the player is out.
            // The player gets false here even when it finished, so its own flags are set after the
            // loop.
            order[static_cast<std::size_t>(i)]->finished = !c.playerOut && i < c.playerPlace - 1;
        }
        racer(1).finished = !c.playerOut;
        racer(1).eliminated = c.playerOut;
        fresh.Step(kFrame);

        ASSERT_TRUE(hud->resultsPanel->activeInHierarchy());
        EXPECT_FALSE(hud->racePanel->activeInHierarchy());
        EXPECT_EQ(TextAt("canvas/resultsPanel/Table/resultsTitle").text, c.title);
        for (int i = 0; i < 4; ++i) {
            const std::string row = "canvas/resultsPanel/Table/Row" + std::to_string(i);
            EXPECT_EQ(TextAt((row + "/Name").c_str()).text, order[static_cast<std::size_t>(i)]->displayName);
            const bool mine = i == c.playerPlace - 1;
            EXPECT_EQ(TextAt((row + "/Name").c_str()).colour == Theme::accent, mine) << row;
        }
        // The field has four riders, so the fifth row exists but must be hidden.
        EXPECT_FALSE(hud->gameObject().FindChild("canvas/resultsPanel/Table/Row4")->activeSelf());

        int continues = 0;
        hud->continueRequested.AddListener([&] { ++continues; });
        GameObject& button = *hud->resultsPanel->FindChild("Continue");
        // Written out because Click would step the fixture's engine instead of this case's own.
        input->PressPointer(CentreOf(button));
        fresh.Step(kFrame);
        input->ReleasePointer(CentreOf(button));
        fresh.Step(kFrame);
        EXPECT_EQ(continues, 1);
    }
}

// Over the line the race slows down and eases back to speed while the table waits below the
// screen; then it rises with the buttons, RETRY and NEXT only when something listens. A pause
// taken meanwhile keeps its time scale, and a player knocked out gets no slow motion.
TEST_F(HUD, TheFinishMomentSlowsTheRaceThenTheTableRisesWithTheWayOn) {
    struct Case {
        const char* name;
        bool out;
        bool pauseMidway;
    };
    for (const Case& c : {Case{"finished", false, false}, Case{"paused in the moment", false, true},
                          Case{"knocked out", true, false}}) {
        SCOPED_TRACE(c.name);
        Engine fresh;
        input = &fresh.AddModule<InputModule>();
        fresh.AddModule<UIModule>();
        // The paused case works at a scale of 0.01, and the slowdown below is measured against a
        // clock that starts at full speed.
        Time::timeScale = 1.0f;
        MakeRace(true);
        MakeHUD();
        int retries = 0;
        // Only RETRY gets a listener, which is why it must show below and NEXT must not.
        hud->retryRequested.AddListener([&] { ++retries; });
        for (int i = 0; i < 30; ++i) fresh.Step(kFrame);
        // Goes through the director rather than setting the fields, so the HUD meets the end of
        // the race as it would in play.
        c.out ? director->Eliminate(racer(1)) : director->FinishRacer(racer(1));
        fresh.Step(kFrame);
        ASSERT_TRUE(hud->resultsPanel->activeInHierarchy());
        GameObject& onward = *hud->resultsPanel->FindChild("Continue");
        // Only the vertical edges matter, since the table comes in from below. The whole button
        // must be inside, not just a part of it.
        const auto onScreen = [&](const GameObject& g) {
            const auto r = g.GetComponent<RectTransform>()->screenRect();
            return r.min.y >= 0.0f && r.max.y <= static_cast<float>(Screen::height);
        };
        EXPECT_FALSE(onScreen(onward)) << "the table waits below the screen";
        if (c.out) {
            EXPECT_EQ(Time::timeScale, 1.0f);
        } else {
            EXPECT_LT(Time::timeScale, 0.5f);
        }
        // A value the HUD would not arrive at by itself, so finding it unchanged at the end shows
        // that the easing gave way to whoever set it.
        if (c.pauseMidway) Time::timeScale = 0.01f;
        for (int i = 0; i < 30; ++i) fresh.Step(kFrame);
        // Half a second in, the scale has to be on its way: neither held at the slow value nor
        // already back at 1.
        if (!c.out && !c.pauseMidway) {
            EXPECT_GT(Time::timeScale, 0.3f);
            EXPECT_LT(Time::timeScale, 1.0f) << "easing back";
        }
        for (int i = 0; i < 60; ++i) fresh.Step(kFrame);
        // A second and a half after the line the scale must be exactly 1, not merely close, or the
        // race would go on slightly slow.
        EXPECT_EQ(Time::timeScale, c.pauseMidway ? 0.01f : 1.0f);
        // In the paused case those 90 frames amount to only 0.015 s of scaled time, so the rise
        // cannot depend on the game clock.
        EXPECT_TRUE(onScreen(onward));
        EXPECT_TRUE(hud->resultsPanel->FindChild("Retry")->activeInHierarchy());
        EXPECT_FALSE(hud->resultsPanel->FindChild("Next")->activeInHierarchy()) << "nobody listens";
        // RETRY closes up beside CONTINUE, with no gap where NEXT would be.
        const auto retry = hud->resultsPanel->FindChild("Retry")->GetComponent<RectTransform>()->screenRect();
        const auto cont = onward.GetComponent<RectTransform>()->screenRect();
        // On a screen 1280 wide this allows a gap of under 64 pixels, too little for another
        // button to have been left out between them.
        EXPECT_LT(cont.min.x - retry.max.x, 0.05f * static_cast<float>(Screen::width));
        input->PressPointer(retry.centre());
        fresh.Step(kFrame);
        input->ReleasePointer(retry.centre());
        fresh.Step(kFrame);
        EXPECT_EQ(retries, 1);
        Time::timeScale = 1.0f;
    }
}

TEST_F(HUD, AGameWithPanelsOfItsOwnGetsNoResultsTableAndNoPauseOverThem) {
    MakeRace(true);
    GameObject& g = GameObject::Create("RaceHUD");
    // While the object is inactive the component does not start, so the fields set next are in
    // place when the HUD builds its panels and names its button.
    g.SetActive(false);  // configured before it builds
    hud = &g.AddComponent<RaceHUD>();
    hud->showResults = false;
    hud->pauseButtonName = "PauseBtn";
    g.SetActive(true);
    Step(30);
    ASSERT_TRUE(hud->racePanel->activeInHierarchy());
    EXPECT_EQ(hud->pauseButton->name(), "PauseBtn");

    // The player is through but the race still runs. The HUD must clear its own panels now, and
    // again must not bring them up when EndRace changes the phase.
    director->FinishRacer(racer(1));
    Step(2);
    EXPECT_FALSE(hud->racePanel->activeInHierarchy()) << "nothing to press once the player is through";
    EXPECT_FALSE(hud->resultsPanel->activeInHierarchy());
    director->EndRace();
    Step(40);
    EXPECT_FALSE(hud->resultsPanel->activeInHierarchy()) << "nor on a later refresh";
    // Losing focus normally counts as a reason to pause. Here the HUD has nothing on screen, and
    // stopping the clock would freeze the game's own panel.
    Application::onPause.Invoke(true);  // focus lost over the game's own result panel
    EXPECT_FALSE(hud->paused());
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// A race that ends with the player still on the road says so, and a name too long for its column
// is cut short with an ellipsis rather than running under the result.
TEST_F(HUD, ADnfPlayerAndALongNameFitTheResults) {
    // The name is cut by its measured width, so real glyph sizes are needed. The fonts are shared,
    // so they are loaded only if no earlier test has done it.
    if (!Font::defaultsLoaded()) Font::LoadDefaults();
    auto& d = MakeRace();
    racer(0).displayName = "Maximilian Alexander von Hohenberg-Castellane";
    MakeHUD();
    Step();
    d.SetEnabled(false);
    // Ann is home and the player is not when the race ends, which is what makes the player's
    // result a DNF.
    racer(0).finished = true;
    d.EndRace();
    Step();
    EXPECT_EQ(TextAt("canvas/resultsPanel/Table/resultsTitle").text, "DID NOT FINISH");
    EXPECT_EQ(TextAt("canvas/resultsPanel/Table/resultsSub").text, "DNF");
    const Text& name = TextAt("canvas/resultsPanel/Table/Row0/Name");
    ASSERT_GT(name.text.size(), 3u);
    // The ellipsis is one character but three bytes in UTF-8, hence the last three. The size check
    // before it keeps the subtraction from going below zero.
    EXPECT_EQ(name.text.substr(name.text.size() - 3), "\u2026");
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // name still begins as it should.
    EXPECT_EQ(name.text.rfind("Maximilian", 0), 0u);
    // The name ends left of where the right-aligned result begins (on screen, in pixels).
    const Text& result = TextAt("canvas/resultsPanel/Table/Row0/Result");
    const auto* nameRect = name.gameObject().GetComponent<RectTransform>();
    // Screen pixels per layout unit, taken from the name column itself: a column 200 units wide
    // that covers 300 pixels gives 1.5, and a font of size 20 is then measured at 30.
    const float scale = nameRect->screenRect().width() / nameRect->sizeDelta.x;
    auto pixels = [&](const Text& t) {
        return Text::MeasureLine(t.text, static_cast<int>(std::lround(t.fontSize * scale)), t.bold);
    };
    // The name runs rightwards from its left edge and the result leftwards from its right edge, so
    // these are the two ends that could meet.
    EXPECT_LT(nameRect->screenRect().min.x + pixels(name),
              result.gameObject().GetComponent<RectTransform>()->screenRect().max.x - pixels(result));
    EXPECT_EQ(TextAt("canvas/resultsPanel/Table/Row1/Name").text, "You");  // short names stay whole
}

TEST_F(HUD, DrawsNothingWithoutARaceAndSurvivesItsEnd) {
    // The HUD exists before any race here, so it has to look for the director as it updates and
    // not only once at the start.
    MakeHUD();
    Step(3);
    EXPECT_FALSE(hud->racePanel->activeInHierarchy());
    EXPECT_FALSE(hud->countdownPanel->activeInHierarchy());
    EXPECT_FALSE(hud->resultsPanel->activeInHierarchy());

    MakeRace(true);
    Step(30);
    EXPECT_TRUE(hud->racePanel->activeInHierarchy());
    // The race goes (a scene change half done); the HUD must not touch it or its racers.
    Object::Destroy(&director->gameObject());
    // The list belongs to the director, which has just been marked for destruction, so this must
    // come before the next step.
    for (auto& r : director->racers) Object::Destroy(&r->gameObject());
    Step(3);
    EXPECT_FALSE(hud->racePanel->activeInHierarchy());
    EXPECT_FALSE(hud->countdownPanel->activeInHierarchy());
}

TEST_F(HUD, LapTimesAndTheGapsToTheRidersEitherSide) {
    RaceDirector& d = MakeRace(true);
    MakeHUD();
    Step(60 * 4);  // through the countdown
    ASSERT_EQ(d.phase(), RacePhase::Racing);
    d.SetEnabled(false);
    Racer& you = racer(1);  // second, 10 m behind Ann and 10 m ahead of Cal
    // Four seconds of running may have changed the progress, so the even 10 m spacing is set again
    // once the director is stopped.
    for (int i = 0; i < 4; ++i) racer(i).progress = static_cast<float>(40 - 10 * i);
    const char* block = "canvas/racePanel/lapTimesBlock/";
    const auto at = [&](const char* name) { return TextAt((std::string(block) + name).c_str()).text; };
    // Placing the lap's start 12.3 s before the present race time makes the running lap read
    // exactly that, however long the countdown took.
    you.lapStartTime = d.raceTime() - 12.3;
    Step();
    EXPECT_EQ(at("lapNowText"), "0:12.30");
    EXPECT_EQ(at("lastLapText"), "-") << "no lap done yet";
    EXPECT_EQ(at("bestLapText"), "-");
    // Riders without bikes are reckoned at the walking-pace floor: 10 m is 2 s.
    EXPECT_EQ(at("aheadText"), "2.0s");
    EXPECT_EQ(at("behindText"), "2.0s");

    you.lastLapTime = 45.5;
    you.bestLapTime = 44.25;
    racer(2).finished = true;  // Cal is done: no gap to a rider off the road
    // Ann is now 25 m ahead of the player's 30, and at the floor of 5 m/s that is 5 s.
    racer(0).progress = 55.0f;
    Step();
    EXPECT_EQ(at("lastLapText"), "0:45.50");
    EXPECT_EQ(at("bestLapText"), "0:44.25");
    EXPECT_EQ(at("aheadText"), "5.0s");
    EXPECT_EQ(at("behindText"), "-");
}

TEST_F(HUD, WarnsOfTheWrongWayAndCallsTheFinalLap) {
    RaceDirector& d = MakeRace(true);
    MakeHUD();
    Step(60 * 4);
    ASSERT_EQ(d.phase(), RacePhase::Racing);
    d.SetEnabled(false);
    Racer& you = racer(1);
    const Text& notice = TextAt("canvas/racePanel/noticePanel/noticeText");
    // Moves the player by hand at 60 frames a second, 0.2 m a frame at 12 m/s. Wrap keeps the
    // distance within the closed course, so riding back past zero carries on from its far end.
    const auto ride = [&](float metresPerSecond, int frames) {
        for (int i = 0; i < frames; ++i) {
            you.distance = d.path->Wrap(you.distance + metresPerSecond * static_cast<float>(kFrame));
            Step();
        }
    };
    // From 5 m the line is crossed after 25 frames. If the wrap there looked like a jump, the
    // watch would start over and only 75 of the 100 frames, 1.25 s, would count, too few for the
    // warning expected below.
    you.distance = 5.0f;  // backwards over the start line: no seam in the watch
    ride(-12.0f, 80);     // 1.3 s backwards: not yet
    EXPECT_FALSE(hud->noticePanel->activeInHierarchy());
    ride(-12.0f, 20);
    ASSERT_TRUE(hud->noticePanel->activeInHierarchy());
    EXPECT_EQ(notice.text, "WRONG WAY");
    EXPECT_EQ(notice.colour, Theme::fail);
    ride(12.0f, 2);
    EXPECT_FALSE(hud->noticePanel->activeInHierarchy()) << "turned round";

    you.lap = 1;  // the second of three: nothing to call
    Step();
    EXPECT_FALSE(hud->noticePanel->activeInHierarchy());
    // Laps count from zero, so 2 is the last of three.
    you.lap = 2;
    Step();
    ASSERT_TRUE(hud->noticePanel->activeInHierarchy());
    EXPECT_EQ(notice.text, "FINAL LAP");
    EXPECT_EQ(notice.colour, Theme::accent);
    // 125 frames are just over two seconds, the longest the call may stay up.
    Step(60 * 2 + 5);
    EXPECT_FALSE(hud->noticePanel->activeInHierarchy()) << "a call, not a banner";
    // The lap is still the last one, so the HUD has to react to the change of lap and not to its
    // value.
    Step(60);
    EXPECT_FALSE(hud->noticePanel->activeInHierarchy()) << "called once";
}

// Reads the drawn road back from its texture, then compares the player's dot with the same fit
// worked out here, so that dots and road are known to share one mapping.
TEST_F(HUD, TheMinimapDrawsTheCourseAndADotPerRiderThePlayersInTheAccent) {
    MakeRace(true);
    MakeHUD();
    Step(2);
    GameObject* map = hud->minimap;
    ASSERT_NE(map, nullptr);
    const Image* road = map->FindChild("road")->GetComponent<Image>();
    ASSERT_TRUE(road->gameObject().activeSelf());
    ASSERT_NE(road->texture, nullptr);
    const Texture& t = *road->texture;
    EXPECT_EQ(t.GetPixel(t.width() / 2, t.height() / 2).a, 0.0f) << "the infield of the oval is clear";
    int drawn = 0;
    // Counts the pixels that are more than half opaque along the middle row. With the centre
    // clear, a closed course must put some on either side of it.
    for (int x = 0; x < t.width(); ++x) drawn += t.GetPixel(x, t.height() / 2).a > 0.5f;
    EXPECT_GE(drawn, 2) << "a row across the middle crosses the road on both sides";

    int dots = 0, accent = 0;
    glm::vec2 playerDot{0.0f};
    // There is a fixed set of dots, and those without a rider are inactive, so only active ones
    // are counted.
    for (int i = 0; i < Minimap::kMaxDots; ++i) {
        GameObject* dot = map->FindChild("dot" + std::to_string(i));
        if (!dot->activeSelf()) continue;
        ++dots;
        if (dot->GetComponent<Image>()->colour == Theme::accent) {
            ++accent;
            playerDot = dot->GetComponent<RectTransform>()->anchoredPosition;
        }
    }
    EXPECT_EQ(dots, 4);
    EXPECT_EQ(accent, 1);
    // Uses the map's own width and padding. Any other values would give another scale and the dot
    // would seem misplaced.
    const MinimapFrame frame =
        MinimapFrame::Fit(*director->path, map->GetComponent<RectTransform>()->sizeDelta.x, Minimap::kPad);
    // The sideways offset is included, so a rider off the centre line is drawn off it too.
    const glm::vec2 expected = frame.Map(director->path->OffsetPoint(racer(1).distance, racer(1).lateral));
    EXPECT_NEAR(playerDot.x, expected.x, 0.01f);
    EXPECT_NEAR(playerDot.y, expected.y, 0.01f);
}

// The HUD as one layout at a desktop's and at phones' sizes: every plate and button inside the
// window and clear of a notch on a screen wider than 16:9, none over another, no text too small.
TEST_F(HUD, TheReadoutsFitTogetherAtEverySize) {
    MakeRace(false, RaceType::Elimination);  // a race with its own figure up top as well
    MakeHUD();
    const char* parts[] = {"positionBlock", "standings",        "pauseButton",   "lapBlock",
                           "timeBlock",     "lapTimesBlock",    "raceTypeBlock", "noticePanel",
                           "minimap",       "speedBlock",       "leftButton",    "rightButton",
                           "brakeButton",   "accelerateButton", "lookBackButton"};
    // Sides is a least distance in pixels. It is 24 at 1280 wide and shrinks with the layout to 18
    // at 960, while the two screens wider than 16:9 must keep 48 clear.
    struct Size {
        int width, height;
        float sides;  // pixels every part keeps from the left and right
        int laps = 3;
    };
    for (const Size size : {Size{1280, 720, 24.0f}, Size{960, 540, 18.0f}, Size{1560, 720, 48.0f},
                            Size{2400, 1080, 48.0f}, Size{1280, 720, 24.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ", " << size.laps << " laps");
        Screen::width = size.width;
        Screen::height = size.height;
        director->settings.laps = size.laps;  // one lap has no lap block: the clock moves up
        Step(2);
        // Up only now and then (no bike here to give a speed), but their places are kept clear.
        hud->noticePanel->SetActive(true);
        // Switched on after the steps, because the HUD's own update would hide them again. Nothing
        // is stepped between here and the measuring.
        hud->gameObject().FindChild("canvas/racePanel/speedBlock")->SetActive(true);

        std::vector<std::pair<const char*, UIRect>> placed;
        for (const char* part : parts) {
            const GameObject* g = hud->gameObject().FindChild(std::string("canvas/racePanel/") + part);
            ASSERT_NE(g, nullptr) << part;
            // The block is hidden in a one-lap race, so its place may be taken by the clock.
            if (size.laps == 1 && std::string_view(part) == "lapBlock") continue;
            ASSERT_TRUE(g->activeInHierarchy()) << part;
            const UIRect r = g->GetComponent<RectTransform>()->screenRect();
            EXPECT_GE(r.min.x, size.sides - 0.01f) << part;
            EXPECT_LE(r.max.x, static_cast<float>(size.width) - size.sides + 0.01f) << part;
            EXPECT_GE(r.min.y, 0.0f) << part;
            EXPECT_LE(r.max.y, static_cast<float>(size.height)) << part;
            // Each part is compared with those already placed, so every pair is tested once.
            // Strict comparisons let two parts share an edge without counting as an overlap.
            for (const auto& [other, o] : placed)
                EXPECT_FALSE(r.min.x < o.max.x && o.min.x < r.max.x && r.min.y < o.max.y && o.min.y < r.max.y)
                    << part << " lies over " << other;
            placed.emplace_back(part, r);
        }
        if (size.laps == 1) {
            const auto rectOf = [&](std::string_view part) {
                return std::find_if(placed.begin(), placed.end(), [&](auto& p) { return p.first == part; })
                    ->second;
            };
            // Screen y grows downwards, so this is the gap from the button's lower edge to the
            // clock's upper one.
            EXPECT_NEAR(rectOf("timeBlock").min.y - rectOf("pauseButton").max.y, 12.0f, 0.01f)
                << "with no lap block the clock moves up under the pause button";
        }
        // Font sizes are in layout units and must be scaled to give pixels: at a scale of 0.75,
        // size 18 comes to 13.5 and fails while 19 gives 14.25.
        for (const Text* t : hud->racePanel->GetComponentsInChildren<Text>(true))
            EXPECT_GE(static_cast<float>(t->fontSize) * Canvas::scaleFactor(), 14.0f)
                << t->gameObject().name();
    }
}

TEST(HudText, ACountdownFigurePunchesInDipsUnderItsSizeAndSettles) {
    EXPECT_FLOAT_EQ(hud::CountdownZoom(0.0f, false), 1.8f);
    EXPECT_FLOAT_EQ(hud::CountdownZoom(std::nanf(""), false), 1.8f) << "a bad clock shows the start";
    float least = 2.0f, before = 2.0f;
    bool shrinking = true;
    for (float t = 0.0f; t < 0.4f; t += 0.01f) {
        const float z = hud::CountdownZoom(t, false);
        least = std::min(least, z);
        // Only the first 0.15 s must fall without a break, since the figure has to grow again
        // after its dip. Starting from 2 lets the first sample, 1.8, count as falling.
        if (t < 0.15f) shrinking = shrinking && z < before;
        before = z;
    }
    EXPECT_TRUE(shrinking) << "falls straight to its size at first";
    EXPECT_LT(least, 0.97f) << "overshoots a little";
    EXPECT_GT(least, 0.88f) << "but only a little";
    EXPECT_FLOAT_EQ(hud::CountdownZoom(0.6f, false), 1.0f);
    EXPECT_FLOAT_EQ(hud::CountdownZoom(5.0f, false), 1.0f);
    EXPECT_GT(hud::CountdownZoom(0.9f, true), 1.0f) << "GO swells while it holds";
    // However long GO is held, the swell stays within 6 percent.
    EXPECT_LE(hud::CountdownZoom(5.0f, true), 1.06f);
}

TEST(HudText, RaceTimesAndPlaces) {
    // Hides the engine's Time inside this test only.
    struct Time {
        double seconds;
        const char* text;
    };
    char out[32];
    // 59.999 gives 59.99, so hundredths are cut and not rounded up into the next minute. A
    // negative time reads as zero, and an hour carries on as 60 minutes because there is no field
    // for hours.
    for (const Time& t : {Time{0.0, "0:00.00"}, Time{83.45, "1:23.45"}, Time{59.999, "0:59.99"},
                          Time{-3.0, "0:00.00"}, Time{3600.0, "60:00.00"}, Time{0.07, "0:00.07"}}) {
        hud::FormatRaceTime(out, sizeof out, t.seconds);
        EXPECT_STREQ(out, t.text) << t.seconds;
    }
    struct Place {
        int place;
        const char* suffix;
    };
    // 11, 12 and 13 take TH although they end in 1, 2 and 3. 21 and 22 go back to the last digit,
    // and 111 shows that the exception looks at the last two digits, not at the whole number.
    for (const Place& p :
         {Place{1, "ST"}, Place{2, "ND"}, Place{3, "RD"}, Place{4, "TH"}, Place{11, "TH"}, Place{12, "TH"},
          Place{13, "TH"}, Place{21, "ST"}, Place{22, "ND"}, Place{111, "TH"}})
        EXPECT_STREQ(hud::OrdinalSuffix(p.place), p.suffix) << p.place;
}

}  // namespace
}  // namespace ks::kit
