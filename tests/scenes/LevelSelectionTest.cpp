// Level selection in its real scene, headless: which panel shows, the gating of the level buttons
// and markers by the progress counter, the pages, the level buttons' scene change, and lists that
// do not match what the rule expects.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/LevelSelectionScene.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "scenes/LevelManager.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "state/save_data.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

// Runs the level selection controller in its real scene and checks which panel, page, buttons and
// markers it leaves showing. Load stops once the objects are awake, so a test can still change the
// controller's lists and settings; the next frame starts it and applies the gating rule. Open does
// both steps for tests that need no such change. Progress, mode and current level go in through
// save_data, so they must be set before the controller starts, or LevelsInit must be called again.
// The later tests follow a level button into the play scene and shorten or empty the lists.
class LevelSelection : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        save_data::Instance.CurrentLevel = 1;
        content::RegisterLevelSelectionScene(engine);
    }

    // Loads the scene: its objects are awake, the controller has not started yet.
    LevelManager& Load() {
        engine.LoadScene(scenes::LevelSelection);
        Frames(1);
        EXPECT_EQ(engine.activeScene().name(), scenes::LevelSelection);
        return *LevelManager::instance;
    }
    // Loads the scene and runs its first frame, so the controller has started.
    LevelManager& Open() {
        LevelManager& m = Load();
        Frames(1);
        return m;
    }

    // The lock overlay is found by position, so it has to be the button's first child.
    static GameObject* Overlay(const Ref<Button>& b) { return b->gameObject().child(0); }
    // Open: interactable with its lock overlay hidden.
    static bool IsOpen(const Ref<Button>& b) { return b->interactable && !Overlay(b)->activeSelf(); }
    // Not the opposite of IsOpen: a button whose interactable flag and overlay disagree is neither
    // open nor locked, so such a mix fails both checks.
    static bool IsLocked(const Ref<Button>& b) { return !b->interactable && Overlay(b)->activeSelf(); }
    // Uses each object's own active flag, so a marker on a hidden page still counts as shown.
    static std::set<int> Shown(const std::vector<Ref<GameObject>>& objects) {
        std::set<int> shown;
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->activeSelf()) shown.insert(static_cast<int>(i));
        return shown;
    }
    static std::set<int> Range(int from, int to) {  // from..to inclusive
        std::set<int> r;
        for (int i = from; i <= to; ++i) r.insert(i);
        return r;
    }
};

TEST_F(LevelSelection, TheGatedButtonsAndMarkersFollowTheProgressCounter) {
    struct Case {
        const char* name;
        int counter;  // 0: nothing stored yet (a fresh store reads 1); only the first case
        // Length the marker list is cut to before the controller starts.
        std::size_t markers;
        std::set<int> openBelowTen;
        std::set<int> markersShown;
    };
    // A counter of n opens buttons 0 to n - 1 among the first ten, so 3 opens 0, 1 and 2. Markers
    // follow the same range, but only while the counter does not exceed their number: 10 with ten
    // markers shows them all, 11 with ten shows none.
    const Case cases[] = {
        {"fresh store", 0, 15, {0}, {0}},
        {"counter 3", 3, 15, Range(0, 2), Range(0, 2)},
        {"counter equal to the marker count", 10, 10, Range(0, 9), Range(0, 9)},
        {"counter above the marker count", 11, 10, Range(0, 9), {}},
        {"counter 25", 25, 15, Range(0, 9), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored counter carries over from case to case, so the case that writes nothing has
        // to run first.
        if (c.counter > 0) save_data::Instance.Level(c.counter);
        LevelManager& m = Load();
        ASSERT_EQ(m.mode1LevelButtons.size(), 15u);
        ASSERT_EQ(m.levelrewarded.size(), 15u);
        // Must come between Load and the step below, because the controller reads the list when it
        // starts.
        m.levelrewarded.resize(c.markers);
        engine.Step(kFrame);

        for (int i = 0; i < 15; ++i) {
            // The gated rule holds back only the first ten buttons; those from index 10 up are
            // open at any counter.
            const bool open = i >= 10 || c.openBelowTen.count(i);
            EXPECT_EQ(IsOpen(m.mode1LevelButtons[i]), open) << "button " << i;
            EXPECT_EQ(IsLocked(m.mode1LevelButtons[i]), !open) << "button " << i;
        }
        EXPECT_EQ(Shown(m.levelrewarded), c.markersShown);
        EXPECT_TRUE(Log::Contains("Modes and Levels are Locked"));
    }
}

TEST_F(LevelSelection, MarkersTheRuleDoesNotReachKeepTheirConfiguredState) {
    LevelManager& m = Load();
    m.levelrewarded[5]->SetActive(true);   // below ten and locked: left alone
    m.levelrewarded[12]->SetActive(true);  // ten and above: hidden by the rule
    engine.Step(kFrame);
    // The fresh counter reads 1, which lights marker 0; marker 5 keeps the state set above and 12
    // is switched off.
    EXPECT_EQ(Shown(m.levelrewarded), (std::set<int>{0, 5}));
}

TEST_F(LevelSelection, TheOpenConfigurationOpensThePlayableButtonsAndHidesEveryMarker) {
    LevelManager& m = Load();
    m.Locked = false;
    m.PlayableLevels = 15;
    // Five more buttons, each with an overlay shown and one hidden, to see that neither changes.
    for (int i = 15; i < 20; ++i) {
        GameObject& g = GameObject::Create("Extra" + std::to_string(i));
        // Added first so that Overlay finds it as child 0. It is shown for 16 and 18 and hidden
        // for 15, 17 and 19.
        g.AddChild("Lock").SetActive(i % 2 == 0);
        m.mode1LevelButtons.push_back(&g.AddComponent<Button>());
    }
    // Lit beforehand, so the empty set below shows that the rule hides markers and does not merely
    // leave them off.
    m.levelrewarded[3]->SetActive(true);
    engine.Step(kFrame);

    for (int i = 0; i < 15; ++i) EXPECT_TRUE(IsOpen(m.mode1LevelButtons[i])) << "button " << i;
    for (int i = 15; i < 20; ++i) {
        // IsLocked would not do here, since the odd buttons have their overlay hidden.
        EXPECT_FALSE(m.mode1LevelButtons[i]->interactable) << "button " << i;
        EXPECT_EQ(Overlay(m.mode1LevelButtons[i])->activeSelf(), i % 2 == 0) << "button " << i;
    }
    EXPECT_TRUE(Shown(m.levelrewarded).empty());
    EXPECT_TRUE(Log::Contains("Modes and Levels are Unlocked"));
}

TEST_F(LevelSelection, APlayModeOtherThanOneLeavesTheButtonsAsConfigured) {
    store.SetInt(keys::playMode.name, 0);
    // A counter of 12 would open buttons if the rule ran, so finding them all locked shows that it
    // did not.
    save_data::Instance.Level(12);
    LevelManager& m = Open();
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(IsLocked(m.mode1LevelButtons[i])) << "button " << i;
    EXPECT_TRUE(Shown(m.levelrewarded).empty());
    EXPECT_FALSE(Log::Contains("Modes and Levels are"));
}

TEST_F(LevelSelection, TheStoredModeShowsItsPanelAndAModeWithoutOneShowsGrass) {
    struct Case {
        int stored;
        int shown;
    };
    // Modes 0 to 2 have a panel of their own; 3 and -1 lie on either side of that range and fall
    // back to panel 0.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{-1, 0}}) {
        SCOPED_TRACE("stored mode " + std::to_string(c.stored));
        save_data::Instance.mode(c.stored);
        LevelManager& m = Open();
        EXPECT_EQ(Shown(m.modelevels), std::set<int>{c.shown});
        // The level buttons stand on the panel shown, ready to press.
        EXPECT_TRUE(m.mode1LevelButtons[0]->gameObject().activeInHierarchy());
        EXPECT_TRUE(m.mode1LevelButtons[0]->IsInteractable());
        // The message is expected only for the modes that fell back, and it names the stored
        // number.
        EXPECT_EQ(Log::Contains("Stored mode " + std::to_string(c.stored) + " has no level panel"),
                  c.stored != c.shown);
    }
}

TEST_F(LevelSelection, EachPanelsArrowsFlipBetweenItsTwoPages) {
    // Pointers to members let one body of checks serve all three panels; they are applied to the
    // controller of the scene loaded in each pass.
    struct Case {
        int mode;
        Ref<GameObject> LevelManager::*first;
        Ref<GameObject> LevelManager::*second;
        Ref<GameObject> LevelManager::*left;
        Ref<GameObject> LevelManager::*right;
    };
    const Case cases[] = {
        {0, &LevelManager::grass_1, &LevelManager::grass_2, &LevelManager::grassLeft,
         &LevelManager::grassright},
        {1, &LevelManager::snow_1, &LevelManager::snow_2, &LevelManager::snowLeft, &LevelManager::snowright},
        {2, &LevelManager::city_1, &LevelManager::city_2, &LevelManager::cityLeft, &LevelManager::cityright},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        save_data::Instance.mode(c.mode);
        LevelManager& m = Open();
        auto shown = [&](Ref<GameObject> LevelManager::*field) { return (m.*field)->activeInHierarchy(); };
        auto press = [&](Ref<GameObject> LevelManager::*field) { Press(*(m.*field)); };
        // Only the arrow that leads to the other page is visible: right on the first page, left on
        // the second.
        EXPECT_TRUE(shown(c.first) && shown(c.right));
        EXPECT_FALSE(shown(c.second) || shown(c.left));

        press(c.right);
        EXPECT_TRUE(shown(c.second) && shown(c.left));
        EXPECT_FALSE(shown(c.first) || shown(c.right));
        // Button 10 belongs to the second page and button 0 to the first, so the flip swaps which
        // of them can be seen.
        EXPECT_TRUE(m.mode1LevelButtons[10]->gameObject().activeInHierarchy());
        EXPECT_FALSE(m.mode1LevelButtons[0]->gameObject().activeInHierarchy());

        press(c.left);
        EXPECT_TRUE(shown(c.first) && shown(c.right));
        EXPECT_FALSE(shown(c.second) || shown(c.left));
    }
}

TEST_F(LevelSelection, ALevelButtonRecordsItsIndexAndOpensThePlayScene) {
    bool built = false;
    // A play scene with a single object is enough for the load to complete, and the flag shows
    // that its builder really ran.
    engine.RegisterScene(scenes::GamePlay, [&](Scene& s) {
        built = true;
        s.CreateObject("GameManager");
    });
    LevelManager& m = Open();
    m.mode1LevelButtons[12]->onClick.Invoke();
    EXPECT_EQ(save_data::Instance.CurrentLevel, 12);
    EXPECT_TRUE(m.loading->activeInHierarchy());
    EXPECT_TRUE(analytics::Analytics::Logged("Level Selection", "Level No.", "12"));
    // The load takes more than one step, so allow a few frames and stop as soon as the scene
    // changes. After that the old scene's controller is gone and m must not be used.
    for (int i = 0; i < 4 && engine.activeScene().name() != scenes::GamePlay; ++i) engine.Step(kFrame);
    EXPECT_TRUE(built);
    EXPECT_EQ(engine.activeScene().name(), scenes::GamePlay);
    EXPECT_FALSE(LevelManager::instance);
}

TEST_F(LevelSelection, WithoutAPlaySceneTheLoadingPanelStaysUpAndTheMissingSceneIsLogged) {
    LevelManager& m = Open();
    m.LoadCurrentActivity(0);
    // A full second of frames shows that the load stays pending and does not just finish late.
    engine.RunFor(1.0);
    EXPECT_EQ(engine.activeScene().name(), scenes::LevelSelection);
    EXPECT_TRUE(m.loading->activeInHierarchy());
    EXPECT_FALSE(m.operation->isDone());
    EXPECT_TRUE(Log::Contains("Scene 'Game Play' is not registered"));
}

TEST_F(LevelSelection, StartingAndRestartingPutTheClockAndSoundBack) {
    // Set before the scene loads; the controller must still start with the time scale at zero.
    Time::timeScale = 0.0f;  // as a failed race leaves them
    AudioListener::pause = true;
    LevelManager& m = Open();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);

    save_data::Instance.CurrentLevel = 7;
    Time::timeScale = 0.01f;
    AudioListener::pause = true;
    // No frame runs between this call and the checks, so the restart itself has to restore the
    // clock and sound, raise the loading panel and begin the load, all without changing the chosen
    // level.
    m.Btn_Restart();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_TRUE(m.loading->activeInHierarchy());
    EXPECT_EQ(save_data::Instance.CurrentLevel, 7);
    EXPECT_TRUE(m.operation);
}

TEST_F(LevelSelection, ReapplyingTheRuleOpensTheNextButtonAtOnce) {
    LevelManager& m = Open();
    ASSERT_TRUE(IsLocked(m.mode1LevelButtons[1]));
    // What the unlock-next-level reward does while the scene is open.
    save_data::Instance.Level(save_data::Instance.Level() + 1);
    ASSERT_TRUE(LevelManager::instance);
    LevelManager::instance->LevelsInit();
    EXPECT_TRUE(IsOpen(m.mode1LevelButtons[1]));
    EXPECT_TRUE(IsLocked(m.mode1LevelButtons[2]));
    EXPECT_EQ(Shown(m.levelrewarded), (std::set<int>{0, 1}));
}

TEST_F(LevelSelection, ShortListsAndButtonsGoneFromTheSceneAreSkipped) {
    save_data::Instance.Level(10);
    LevelManager& m = Load();
    m.mode1LevelButtons.resize(4);  // fewer than the ten the gated rule counts on
    // Twelve markers still cover a counter of 10, so 0 to 9 show and the last two stay hidden.
    m.levelrewarded.resize(12);
    engine.Step(kFrame);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsOpen(m.mode1LevelButtons[i])) << "button " << i;
    EXPECT_EQ(Shown(m.levelrewarded), Range(0, 9));

    Object::Destroy(m.mode1LevelButtons[2]->gameObject());
    Object::Destroy(*m.levelrewarded[3]);
    // The objects go away with this frame; their entries stay in the lists as empty references, so
    // the later indexes do not shift.
    engine.Step(kFrame);
    ASSERT_FALSE(m.mode1LevelButtons[2]);
    // Run once gated and once open, as both branches walk the lists and must step over the empty
    // entries. Button 3 lies just past the gap.
    m.LevelsInit();
    m.Locked = false;
    m.LevelsInit();
    EXPECT_TRUE(IsOpen(m.mode1LevelButtons[3]));
}

}  // namespace
