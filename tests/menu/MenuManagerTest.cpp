// The garage menu's controller in the real menu scene: its states and panels, the back key, the
// quit paths, the mode locks, the once-a-run daily reward, the coin labels and the race loading.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "content/MenuScene.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Application.h"
#include "kit/CurrencyStore.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;
using State = MenuManager::State;

// Calls the menu controller's handlers in the real menu scene and checks the resulting state,
// visible panel, header, stored keys and quit requests. Each test starts as the first menu of a
// run, on a store of its own; values the menu reads while opening, such as balances and mode
// locks, are stored before it opens. Opening a menu again replaces the controller, so references
// to the old one must not be used afterwards. What outlives a menu is the store and a few static
// members, which the fixture sets before each test and clears after it.
class Menu : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The flag is static and an opened menu clears it, so without this a test's result would
        // depend on which tests ran before it.
        MenuManager::FirstOpen = true;
        content::RegisterMenuScene(engine);
    }
    void TearDown() override {
        // A test's opener may capture that test's local variables by reference. It is removed here
        // so that no later call can reach variables that are gone.
        Application::urlOpener = nullptr;
        GameFixture::TearDown();
    }

    // The one state panel shown (or "mainPanel"); empty when none or several are.
    std::string ShownPanel(MenuManager& m) const {
        std::string shown;
        int count = 0;
        // Only the panels tied to a state are counted. The exit panel and the mode selection are
        // overlays and do not affect the result.
        for (auto* p : {&m.mainPanel, &m.vehicleSelectPanel, &m.trackSelectPanel, &m.customizePanel,
                        &m.settingsPanel, &m.loadingPanel})
            if (Shown(*p)) {
                shown = (*p)->name();
                ++count;
            }
        return count == 1 ? shown : std::string();
    }
};

TEST_F(Menu, EachHandlerSequenceEndsInItsStatePanelAndHeader) {
    struct Case {
        const char* what;
        std::vector<void (MenuManager::*)()> presses;
        State state;
        const char* panel;
        const char* header;
    };
    using M = MenuManager;
    // The main state sets no header of its own, so the last one stays: Settings twice from main
    // ends in Main with SETTINGS still showing. Settings remembers where it was opened, so closing
    // it from the paint shop returns there and not to Main.
    const Case cases[] = {
        {"start", {}, State::Main, "mainPanel", ""},
        {"start button", {&M::VehicleSelect}, State::VehicleSelect, "vehicleSelectPanel", "VEHICLE SELECT"},
        {"customize", {&M::VehicleSelect, &M::Customize}, State::Customize, "customizePanel", "CUSTOMIZE"},
        {"settings", {&M::Settings}, State::Settings, "settingsPanel", "SETTINGS"},
        {"settings twice from main", {&M::Settings, &M::Settings}, State::Main, "mainPanel", "SETTINGS"},
        {"settings twice from customize",
         {&M::Customize, &M::Settings, &M::Settings},
         State::Customize,
         "customizePanel",
         "CUSTOMIZE"},
        {"settings then back from customize",
         {&M::Customize, &M::Settings, &M::Back},
         State::Customize,
         "customizePanel",
         "CUSTOMIZE"},
        {"back from customize",
         {&M::Customize, &M::Back},
         State::VehicleSelect,
         "vehicleSelectPanel",
         "VEHICLE SELECT"},
        {"back to main keeps the header",
         {&M::VehicleSelect, &M::Back},
         State::Main,
         "mainPanel",
         "VEHICLE SELECT"},
        {"modes leave the state alone", {&M::TrackSelect}, State::Main, "mainPanel", ""},
        {"mode exit",
         {&M::TrackSelect, &M::ModeExit},
         State::VehicleSelect,
         "vehicleSelectPanel",
         "VEHICLE SELECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row opens a new menu, so the header starts empty and no presses carry over from the
        // row before.
        MenuManager& m = OpenMenu();
        for (auto press : c.presses) (m.*press)();
        EXPECT_EQ(m.state, c.state);
        EXPECT_EQ(ShownPanel(m), c.panel);
        EXPECT_EQ(m.menuState->text, c.header);
        EXPECT_FALSE(Shown(m.trackSelectPanel));
        EXPECT_FALSE(engine.quitRequested());
    }
}

TEST_F(Menu, PanelsThatBelongToOneStateFollowIt) {
    MenuManager& m = OpenMenu();
    EXPECT_FALSE(Shown(m.vehicleStats));
    m.VehicleSelect();
    EXPECT_TRUE(Shown(m.Bikepanel));
    EXPECT_TRUE(Shown(m.vehicleStats));
    EXPECT_TRUE(Shown(m.BikeStats));
    m.Customize();
    EXPECT_TRUE(Shown(m.vehicleStats));
    EXPECT_FALSE(Shown(m.BikeStats));
    // The first Back leads from customizing to vehicle selection, and only the second reaches the
    // main state.
    m.Back();
    m.Back();  // leaving vehicle selection brings the stats back
    EXPECT_EQ(m.state, State::Main);
    // activeSelf reads the object's own switch, so this passes even though the vehicle stats as a
    // whole are hidden in the main state.
    EXPECT_TRUE(m.BikeStats->activeSelf());
    EXPECT_FALSE(Shown(m.vehicleStats));
    EXPECT_TRUE(m.Bikepanel->activeSelf());  // shown once, never hidden by the menu
    EXPECT_TRUE(analytics::Analytics::Logged("Star_btn_click", "Home", "Start_Button"));
}

TEST_F(Menu, BackInMainQuitsAtOnceWhateverOverlayIsOpen) {
    for (auto open : {&MenuManager::Exit, &MenuManager::TrackSelect, &MenuManager::VehicleSelect}) {
        // Each row needs its own engine: a quit request stays set once made, so a shared engine
        // would already report it in the second row.
        Engine fresh;
        content::RegisterMenuScene(fresh);
        fresh.LoadScene(scenes::MainMenu);
        fresh.Step(kFrame);
        fresh.Step(kFrame);
        MenuManager& m = *MenuManager::Instance;
        (m.*open)();
        // Visiting vehicle selection changes the state, so one Back is spent on returning to Main;
        // the overlays leave the state at Main.
        if (open == &MenuManager::VehicleSelect) m.Back();  // back in Main, after a visit
        EXPECT_FALSE(fresh.quitRequested());
        m.Back();
        EXPECT_TRUE(fresh.quitRequested());
    }
}

TEST_F(Menu, BackInLoadingOnlyRendersTheLoadingPanelAgain) {
    MenuManager& m = OpenMenu();
    m.Customize();
    // The state is set by hand, so no scene is really loading and the panel can be checked at
    // rest. Customize ran first to leave a known header, which loading does not replace.
    m.state = State::Loading;
    m.UpdateUI();
    m.Back();
    EXPECT_EQ(m.state, State::Loading);
    EXPECT_EQ(ShownPanel(m), "loadingPanel");
    EXPECT_EQ(m.menuState->text, "CUSTOMIZE");
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(Menu, TheBackKeyStepsBackAndQuitsFromMain) {
    auto& input = engine.AddModule<InputModule>();
    MenuManager& m = OpenMenu();
    m.VehicleSelect();
    input.PressKey(KeyCode::Escape);
    engine.Step(kFrame);
    // One press takes one step. It must not go on from Main to quitting within the same frame.
    EXPECT_EQ(m.state, State::Main);
    EXPECT_FALSE(engine.quitRequested());
    // The key has to come up for a frame before it is pressed again, because only a new press
    // counts as another step back.
    input.ReleaseKey(KeyCode::Escape);
    engine.Step(kFrame);
    input.PressKey(KeyCode::Escape);
    engine.Step(kFrame);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(Menu, QuitYesQuitsAndQuitNoReturnsToTheMainPanel) {
    MenuManager& m = OpenMenu();
    m.Exit();
    EXPECT_TRUE(Shown(m.ExitPanel));
    EXPECT_FALSE(Shown(m.mainPanel));
    m.Quit_No();
    EXPECT_FALSE(Shown(m.ExitPanel));
    EXPECT_TRUE(Shown(m.mainPanel));
    EXPECT_FALSE(engine.quitRequested());
    // The quit question can also be opened from the mode panel, and answering yes there quits
    // without changing the state.
    m.ExitFromMode();
    m.Quit_Yes();
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(m.state, State::Main);
}

TEST_F(Menu, OnlyAStoredOneOpensASecondOrThirdMode) {
    const std::optional<int> values[] = {std::nullopt, 0, 1, 2, -1};
    for (const auto& v : values) {
        SCOPED_TRACE(v ? std::to_string(*v) : "absent");
        MemoryPrefs local;
        // Each value gets an empty store of its own, so the absent case is truly absent. The
        // fixture's store is put back at the end of the turn, before the local one is destroyed.
        PlayerPrefs::Use(&local);
        if (v) keys::Set(keys::Mode02, *v);
        MenuManager& m = OpenMenu();
        // An empty optional compares unequal to 1, so an absent key counts as locked, just like 0,
        // 2 and -1.
        const bool open = v == 1;
        EXPECT_EQ(m.Modes[1]->interactable, open);
        // The button's first child marks the lock, so it must be active exactly when the button
        // cannot be pressed.
        EXPECT_EQ(m.Modes[1]->gameObject().child(0)->activeSelf(), !open);
        EXPECT_FALSE(m.Modes[2]->interactable);
        EXPECT_TRUE(m.Modes[2]->gameObject().child(0)->activeSelf());
        EXPECT_TRUE(m.Modes[0]->interactable);
        PlayerPrefs::Use(&store);
    }
    // The reward manager opens a mode while the panel is up, then asks again.
    MenuManager& m = OpenMenu();
    m.TrackSelect();
    keys::Set(keys::Mode03, 1);
    m.CheckModesLocking();
    EXPECT_TRUE(m.Modes[2]->interactable);
    EXPECT_FALSE(m.Modes[2]->gameObject().child(0)->activeSelf());
}

TEST_F(Menu, TheDailyRewardOpensAtTheFirstMenuOfARunOnly) {
    // A Ref turns false when its object is destroyed, which is how the loop below sees that the
    // first controller has gone.
    Ref<MenuManager> first = &OpenMenu();
    EXPECT_TRUE(Shown(first->dailyReward));
    EXPECT_FALSE(MenuManager::FirstOpen);
    for (int visit = 0; visit < 3; ++visit) {
        MenuManager& again = OpenMenu();
        EXPECT_FALSE(first);  // a new controller each visit
        EXPECT_FALSE(Shown(again.dailyReward));
    }
}

TEST_F(Menu, TheFirstMenuOfAFreshInstallStoresTheStartingBalance) {
    ASSERT_FALSE(keys::Has(keys::Currency));
    MenuManager& m = OpenMenu();
    // Has is checked apart from the value, since reading a 0 alone would not prove that the key
    // had been written.
    EXPECT_TRUE(keys::Has(keys::Currency));
    EXPECT_EQ(keys::Get(keys::Currency), 0);
    EXPECT_EQ(m.Score->text, "0");
    EXPECT_EQ(m.playerCurrency->text, "0");
}

TEST_F(Menu, AddCoinsRaisesTheSecondCounterAndShowsItForOneFrame) {
    keys::Set(keys::Currency, 1200);
    keys::Set(keys::Coins, 300);
    MenuManager& m = OpenMenu();
    m.addcoins();
    // One call adds 500 to the second counter, 300 to 800, and leaves the main balance of 1200
    // alone.
    EXPECT_EQ(keys::Get(keys::Coins), 800);
    EXPECT_EQ(kit::CurrencyStore::balance, 1200);
    EXPECT_EQ(keys::Get(keys::Currency), 1200);
    EXPECT_EQ(m.playerCurrency->text, "800");
    engine.Step(kFrame);
    // The label is written again from the main balance on each frame, so the 800 lasts only until
    // the next step.
    EXPECT_EQ(m.playerCurrency->text, "1200");
    EXPECT_EQ(m.Score->text, "1200");

    // Adding 500 here would pass the largest int, so the counter has to stop at INT_MAX instead of
    // overflowing.
    keys::Set(keys::Coins, INT_MAX - 100);
    m.addcoins();
    EXPECT_EQ(keys::Get(keys::Coins), INT_MAX);
}

TEST_F(Menu, ComingBackFromLevelSelectionReopensTheModePanel) {
    for (int flag : {0, 1}) {
        keys::Set(keys::ModeSelectionOn, flag);
        MenuManager& m = OpenMenu();
        EXPECT_EQ(Shown(m.ModeSelection), flag == 1);
        EXPECT_TRUE(Shown(m.mainPanel));
        EXPECT_EQ(keys::Get(keys::ModeSelectionOn), flag);  // the menu never clears it
    }
}

TEST_F(Menu, LinksOpenTheirConfiguredHttpsAddresses) {
    std::vector<std::string> opened;
    // The opener takes the place of the platform's, so addresses are only recorded and no browser
    // starts.
    Application::urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    MenuManager& m = OpenMenu();
    m.More();
    m.Privacy();
    m.RateUs();
    ASSERT_EQ(opened.size(), 3u);
    for (const auto& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_EQ(opened[0], m.moreUrl);
    EXPECT_EQ(opened[1], m.privacyUrl);
    EXPECT_EQ(opened[2], m.rateUsUrl);

    // An address that is not https, or is empty, is dropped before it reaches the opener, so the
    // count stays at three.
    m.privacyUrl = "file:///etc/passwd";
    m.Privacy();
    m.rateUsUrl.clear();
    m.RateUs();
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(Menu, TheLoadingSequenceFillsTheBarUntilTheNewSceneReplacesTheMenu) {
    engine.RegisterScene("Track", [](Scene& s) { s.CreateObject("Finish"); });
    MenuManager& m = OpenMenu();
    m.state = State::Loading;
    m.UpdateUI();
    // A bar that outlives the menu, so what the last loading frame showed can be read after it.
    GameObject& keeper = GameObject::Create("Keeper");
    GameObject::DontDestroyOnLoad(keeper);
    Ref<Image> bar = &keeper.AddComponent<Image>();
    bar->SetFillAmount(0.0f);
    // The bar is swapped in before the sequence starts, so every fill it sets lands on the object
    // that survives the scene change.
    m.loadingBar = bar;
    m.StartSequence(m.LoadScene("Track"));
    ASSERT_TRUE(m.async);
    float lastFill = -1.0f;
    // The limit of ten frames makes a load that never finishes fail the check below instead of
    // hanging the test.
    for (int frame = 0; frame < 10 && engine.activeScene().name() != "Track"; ++frame) {
        engine.Step(kFrame);
        if (bar) {
            EXPECT_GE(bar->fillAmount(), lastFill);
            lastFill = bar->fillAmount();
        }
    }
    EXPECT_EQ(engine.activeScene().name(), "Track");
    // The new scene takes over when progress reaches 0.9, and the menu goes with the old one, so
    // no later frame can fill the bar further.
    EXPECT_FLOAT_EQ(lastFill, 0.9f);
    EXPECT_FALSE(MenuManager::Instance);  // gone with its scene
}

TEST(MenuCredits, BalancesAreGroupedByTheLocaleAndMarkedCr) {
    // The grouping is defined here, so the test does not depend on which locales the machine has
    // installed. The string "\3" means groups of three digits, so 1234567 becomes 1.234.567.
    struct Grouped : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the facet and deletes it with its last copy, so the plain new
    // needs no matching delete.
    const std::locale grouped(std::locale::classic(), new Grouped);
    EXPECT_EQ(MenuManager::FormatCredits(1234567, grouped), "1.234.567 Cr");
    EXPECT_EQ(MenuManager::FormatCredits(999, grouped), "999 Cr");
    EXPECT_EQ(MenuManager::FormatCredits(0, grouped), "0 Cr");
    // The classic locale has no grouping, so the digits run together and only the Cr mark is
    // added.
    EXPECT_EQ(MenuManager::FormatCredits(1234567, std::locale::classic()), "1234567 Cr");
}

}  // namespace
