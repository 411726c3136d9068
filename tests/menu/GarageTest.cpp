// The garage in the real menu scene: the showroom's arrows, dog flags and turntable, buying bikes
// and paint through the prompt, previews and their revert, and what the store keeps per bike.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "content/MenuScene.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "kit/CurrencyStore.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;
using State = MenuManager::State;

// Drives the menu controller in the real scene as a player's presses would. A test seeds the
// stored preferences, opens the menu, calls the button handlers, then compares the controller's
// public fields with the stored keys and the coin balance. Bike choices and worn paints and rims
// are seeded before the menu opens, because it dresses and shows the bikes while opening. The
// arrows and Buy depend on the state, so tests enter the showroom or the paint shop first. Several
// tests open more than one menu over the same store, so whatever an earlier one saved is still
// there unless the store is replaced.
class Garage : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The flag is static and outlives a menu. Left true, it would make the first menu of the
        // test open the daily reward as well.
        MenuManager::FirstOpen = false;
        engine.AddModule<PhysicsWorld>();
        content::RegisterMenuScene(engine);
    }

    MenuManager& Open(int coins = 0) {
        // The balance is written on every call, so a second Open in the same test starts again
        // from the given coins, or from 0 when none are given.
        PlayerPrefs::SetInt(keys::Currency.name, coins);
        return OpenMenu();
    }
    static GameObject& Model(MenuManager& m, int i) { return *m.menuVehicles[std::size_t(i)].vehicle; }
    // The odd default stands for an absent key. With 0 as the default, a key that was never
    // written could not be told from one stored as 0.
    static int Int(const std::string& key) { return PlayerPrefs::GetInt(key, -12345); }
    static const std::string& Name(MenuManager& m, int i) { return m.menuVehicles[std::size_t(i)].name; }
    // Textures are compared by address: two bikes or paints match only when they share the very
    // same texture object. The pointer is borrowed and must not outlive the menu.
    static Texture* BodyTexture(MenuManager& m, int i) {
        return m.menuVehicles[std::size_t(i)].vehicleBody->mainTexture.get();
    }
    // Each paint holds a list of textures indexed by the bike's position in the catalogue, so the
    // same paint gives a different entry for each bike.
    static Texture* PaintFor(MenuManager& m, int paint, int vehicle) {
        return m.bodyColors[std::size_t(paint)].visualUpgrade[std::size_t(vehicle)].texture.get();
    }
    // The first bike not owned, with coins enough for it in hand.
    int FirstLockedBike(MenuManager& m) {
        // Ownership is read from the open menu. With an empty store only bike 0 is owned, so this
        // gives 1.
        for (std::size_t i = 0; i < m.menuVehicles.size(); ++i)
            if (!m.menuVehicles[i].unlocked) return int(i);
        // ADD_FAILURE records the failure without returning, which a function with a result needs;
        // the 0 after it just lets the test run on to its end.
        ADD_FAILURE() << "every bike is owned";
        return 0;
    }
    // The arrows move the index only in vehicle selection, so that state comes first. They wrap,
    // so a bike before the current one is reached too, but the index must be one in the catalogue
    // or the loop has no end.
    void Showroom(MenuManager& m, int index) {
        m.VehicleSelect();
        while (m.vehicleIndex != index) m.NextArrow();
    }
};

// ---------------------------------------------------------------- the showroom

TEST_F(Garage, ArrowsWrapBothWaysShowOnlyTheCurrentBikeAndCarryTheTurntableAngle) {
    MenuManager& m = Open();
    const int last = int(m.menuVehicles.size()) - 1;
    // The counter texts below are written for ten bikes, so a catalogue of another size stops the
    // test here.
    ASSERT_EQ(last, 9);
    m.VehicleSelect();
    m.PreviousArrow();
    EXPECT_EQ(m.vehicleIndex, last);
    EXPECT_EQ(m.vehicleCount->text, "10 / 10");
    engine.Step(0.5);  // the turntable turns the shown bike
    // The angle is taken after half a second of turning. At the starting angle the check below
    // could pass without anything being carried over.
    const glm::quat angle = Model(m, last).transform().localRotation();
    m.NextArrow();
    EXPECT_EQ(m.vehicleIndex, 0);
    // The previous index follows the wrap as well: coming from 9 to 0 it holds 9, not -1.
    EXPECT_EQ(m.prevVehicleIndex, last);
    EXPECT_EQ(m.vehicleCount->text, "1 / 10");
    // A quaternion and its negative are the same rotation, hence the absolute dot product. A value
    // above 1 - 1e-5 means the two angles agree to within about half a degree.
    EXPECT_GT(std::abs(glm::dot(Model(m, 0).transform().localRotation(), angle)), 1.0f - 1e-5f);
    for (int i = 0; i <= last; ++i) EXPECT_EQ(Model(m, i).activeSelf(), i == 0) << i;
    // Outside the showroom the arrows only click.
    m.Back();
    // Back has returned to the main state, so this press must leave the index at 0 rather than
    // move it to 1.
    m.NextArrow();
    EXPECT_EQ(m.vehicleIndex, 0);
}

TEST_F(Garage, TheBikeTurnsSideOnWhilePaintedAndTurnsOnAgainAfter) {
    MenuManager& m = Open();
    m.VehicleSelect();
    m.Customize();
    // Two seconds of frames give the bike time to finish easing into the side-on pose before it is
    // measured.
    for (int i = 0; i < 120; ++i) engine.Step(1.0 / 60.0);
    const glm::quat side = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat painted = Model(m, 0).transform().rotation();
    // The dot product is the cosine of half the angle between the rotations, so 0.999 allows about
    // 5 degrees of difference.
    EXPECT_GT(std::abs(glm::dot(painted, side)), 0.999f);
    m.Back();
    engine.Step(0.5);
    // Below 0.9999 the bike has turned by more than about 1.6 degrees in the half second since
    // painting ended, so the turntable is running again.
    EXPECT_LT(std::abs(glm::dot(Model(m, 0).transform().rotation(), painted)), 0.9999f);
}

TEST_F(Garage, TheChosenPaintAndRimsWearARingAndShowTheirNames) {
    MenuManager& m = Open();
    m.VehicleSelect();
    m.Customize();
    // Gathers the positions of all ringed items. Comparing the whole list checks both that the
    // chosen item has its ring and that the previous one lost it.
    const auto ringed = [](const std::vector<VisualUpgrade>& list) {
        std::vector<std::size_t> on;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Shown(list[i].ring)) on.push_back(i);
        return on;
    };
    // What the bike wears to begin with, then what goes in the cart.
    EXPECT_EQ(ringed(m.bodyColors), std::vector<std::size_t>{0});
    EXPECT_EQ(m.paintName->text, m.bodyColors[0].name);
    // Selection goes by the item's ID, not by its position in the list, while the rings and names
    // are checked by position.
    m.SelectColor(m.bodyColors[4].ID);
    m.SelectRim(m.rims[2].ID);
    EXPECT_EQ(ringed(m.bodyColors), std::vector<std::size_t>{4});
    EXPECT_EQ(ringed(m.rims), std::vector<std::size_t>{2});
    EXPECT_EQ(m.paintName->text, m.bodyColors[4].name);
    EXPECT_EQ(m.rimName->text, m.rims[2].name);
}

TEST_F(Garage, TheNextArrowSetsPlayAndTheAdButtonByTheDogFlags) {
    struct Case {
        int dog1, dog2;
        bool wrap;
        bool play, videobtn;  // before the step
        bool playAfter, videobtnAfter;
    };
    // Without a wrap, dog2 decides first: set, it shows play and hides the ad button. Otherwise
    // play is hidden, and the ad button appears if dog1 is set and is left alone if not. Where one
    // result is expected from both starts or none, the starting values differ from it or appear in
    // two rows, so an untouched button can be told from one that was set.
    const Case cases[] = {
        {0, 0, false, true, true, false, true},  // play hidden, the ad button untouched
        {0, 0, false, true, false, false, false},
        {1, 0, false, true, false, false, true},
        {0, 1, false, false, true, true, false},
        {1, 1, false, false, true, true, false},
        {0, 0, true, false, true, true, false},  // a wrap hides the ad button and shows play
        {1, 0, true, false, true, true, false},
        {1, 1, true, false, true, false, false},  // with both flags play stays as it was
        {1, 1, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dog1 << c.dog2 << " wrap " << c.wrap << " play " << c.play
                                        << " videobtn " << c.videobtn);
        PlayerPrefs::SetInt(keys::dog1.name, c.dog1);
        PlayerPrefs::SetInt(keys::dog2.name, c.dog2);
        MenuManager& m = Open();
        m.VehicleSelect();
        // Stepping back from bike 0 lands on the last one, so the next arrow under test is the
        // step that wraps, from 9 to 0.
        if (c.wrap) m.PreviousArrow();
        // The buttons are set only now, after the menu has opened and any step back is done, so
        // that neither can disturb the starting values of the row.
        m.play->SetActive(c.play);
        m.videobtn->SetActive(c.videobtn);
        m.NextArrow();
        EXPECT_EQ(m.vehicleIndex, c.wrap ? 0 : 1);
        EXPECT_EQ(m.play->activeSelf(), c.playAfter);
        EXPECT_EQ(m.videobtn->activeSelf(), c.videobtnAfter);
    }
}

TEST_F(Garage, DogAdvertsStoreTheirFlagHideTheOfferAndShowPlay) {
    MenuManager& m = Open();
    // The advert is offered for a bike that is not owned, so the test must stand on one; on an
    // owned bike the offer would be hidden from the start.
    Showroom(m, FirstLockedBike(m));
    EXPECT_TRUE(Shown(m.video));
    m.Dog1afterads();
    EXPECT_EQ(Int(keys::dog1.name), 1);
    EXPECT_FALSE(m.video->activeSelf());
    EXPECT_TRUE(m.play->activeSelf());
    m.Dog2afterads();
    EXPECT_EQ(Int(keys::dog2.name), 1);
}

// Adds a pointer to the garage tests, so that drags go through the input module and reach the bike
// through its colliders, as in play. Each helper queues one pointer event and steps one frame,
// because the controller reacts to input while the engine steps; the state after a helper is thus
// already the controller's answer. A drag runs as press, moves, release, and starts only if the
// press hits the bike.
class Turntable : public Garage {
  protected:
    // Where the shown bike's first collider is on screen, in the pointer's top-left pixels.
    glm::vec2 OnTheBike(MenuManager& m) {
        auto colliders = Model(m, m.vehicleIndex).GetComponentsInChildren<Collider>();
        EXPECT_FALSE(colliders.empty());
        const glm::vec3 s =
            Camera::main()->WorldToScreenPoint(colliders.front()->gameObject().transform().position());
        return {s.x, float(Screen::height) - s.y};
    }
    void Press(glm::vec2 at) {
        input->PressPointer(at);
        engine.Step(kFrame);
    }
    void DragTo(glm::vec2 to) {
        input->MovePointer(to);
        engine.Step(kFrame);
    }
    void Release(glm::vec2 at) {
        input->ReleasePointer(at);
        engine.Step(kFrame);
    }
    InputModule* input = &engine.AddModule<InputModule>();
};

// While the finger is down the turntable stops and the model follows the pointer. On release the
// direction is set from where the pointer is let go, and automatic turning resumes.
TEST_F(Turntable, TheReleaseSideOfADragOnTheBikePicksTheTurningDirection) {
    // A release at x 200, on the left, must give +1, and one at x 1100, on the right, must give
    // -1.
    for (const auto& [releaseX, dir] : {std::pair{200.0f, 1.0f}, std::pair{1100.0f, -1.0f}}) {
        SCOPED_TRACE(releaseX);
        MenuManager& m = Open();
        // Starting from the opposite direction means the check after the release can pass only if
        // the release really set it.
        m.rotateDir = -dir;
        const glm::vec2 bike = OnTheBike(m);
        Press(bike);
        EXPECT_TRUE(m.raycastTarget);
        EXPECT_FALSE(m.autoRotateVehicles);
        // Automatic turning is already off here, so a change from this angle can come only from
        // the drag.
        const float before = Model(m, 0).transform().localEulerAngles().y;
        DragTo({bike.x + 30.0f, bike.y});
        // The model follows the finger: a move right turns it by minus the pixels moved.
        EXPECT_NE(Model(m, 0).transform().localEulerAngles().y, before);
        Release({releaseX, bike.y});
        EXPECT_EQ(m.rotateDir, dir);
        EXPECT_TRUE(m.autoRotateVehicles);
        EXPECT_FALSE(m.raycastTarget);
    }
}

TEST_F(Turntable, APressOffTheBikeNeitherDragsNorChangesTheDirection) {
    MenuManager& m = Open();
    Press({20.0f, 700.0f});  // the floor in a corner: nothing to hit
    EXPECT_FALSE(m.raycastTarget);
    // On a real drag a release this far right would give -1. The direction staying at its initial
    // 1 shows that the release was ignored.
    Release({1200.0f, 700.0f});
    EXPECT_EQ(m.rotateDir, 1.0f);
    EXPECT_TRUE(m.autoRotateVehicles);
}

TEST_F(Turntable, WithAutoRotationConfiguredOffADragNeverStartsIt) {
    MenuManager& m = Open();
    m.autoRotateVehicles = false;
    engine.Step(kFrame);
    // Both fields have to be off. A release brings automatic turning back according to this
    // remembered setting, so changing autoRotateVehicles alone would not hold after the drag.
    m._autoRotate = false;  // as Start takes it from the configured value
    const glm::vec2 bike = OnTheBike(m);
    Press(bike);
    EXPECT_TRUE(m.raycastTarget);
    Release({200.0f, bike.y});
    EXPECT_FALSE(m.autoRotateVehicles);
    const glm::quat still = Model(m, 0).transform().localRotation();
    engine.Step(1.0);
    // The comparison is exact because nothing should write the rotation at all during this second,
    // not even a tiny step.
    EXPECT_EQ(Model(m, 0).transform().localRotation(), still);
}

TEST_F(Garage, StatBarsEaseTowardsTheShownBikeAndRestThere) {
    MenuManager& m = Open();
    Showroom(m, 3);
    // The bars move a little each frame, so they are read only after many frames; the tolerance
    // covers the small remainder an ease may leave.
    for (int i = 0; i < 240; ++i) engine.Step(kFrame);
    const MenuVehicle& v = m.menuVehicles[3];
    EXPECT_NEAR(m.speed->fillAmount(), v.speed, 1e-3);
    EXPECT_NEAR(m.accel->fillAmount(), v.acceleration, 1e-3);
    EXPECT_NEAR(m.handling->fillAmount(), v.handling, 1e-3);
    EXPECT_NEAR(m.braking->fillAmount(), v.braking, 1e-3);
}

TEST_F(Garage, ChoosingStoresTheIndexReturnsToMainAndLogsIt) {
    MenuManager& m = Open();
    Showroom(m, 0);
    m.ChooseVehicle();
    EXPECT_EQ(m.state, State::Main);
    // Nothing was stored before, and an absent key reads as -12345, so a 0 here proves that the
    // choice was written.
    EXPECT_EQ(Int(keys::SelectedVehicle.name), 0);
    EXPECT_TRUE(analytics::Analytics::Logged("Character_btn_click", "Character_Selection", "0"));
    // Arrowing to another bike and leaving drops it for the stored one.
    Showroom(m, 4);
    m.Back();
    EXPECT_EQ(m.vehicleIndex, 0);
    EXPECT_TRUE(Model(m, 0).activeSelf());
    EXPECT_FALSE(Model(m, 4).activeSelf());
}

TEST_F(Garage, AStoredChoiceOutsideTheCatalogueFallsBackToTheFirstBike) {
    // The catalogue's positions run from 0 to 9, so 10 is the first one past the end and -1 the
    // last one before it.
    for (int stored : {-1, 10, 1000}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetInt(keys::SelectedVehicle.name, stored);
        MenuManager& m = Open();
        EXPECT_EQ(m.vehicleIndex, 0);
        EXPECT_TRUE(Model(m, 0).activeSelf());
        m.VehicleSelect();
        // Leaving the showroom goes back to the stored choice a second time, so the range has to
        // be checked there as well as on opening.
        m.Back();
        EXPECT_EQ(m.vehicleIndex, 0);
        EXPECT_EQ(Int(keys::SelectedVehicle.name), stored);  // left for the player to choose again
    }
}

TEST_F(Garage, EachBikeShowsItsPriceLockAndButtonsByWhetherItIsOwned) {
    MenuManager& m = Open();
    m.VehicleSelect();
    for (std::size_t i = 0; i < m.menuVehicles.size(); ++i) {
        SCOPED_TRACE(i);
        const bool owned = m.menuVehicles[i].unlocked;
        EXPECT_EQ(owned, i == 0);  // the first bike is configured free and so stored as owned
        // A locked bike has no key at all. The menu does not write a 0 for it when it opens.
        EXPECT_EQ(Int(m.menuVehicles[i].name), owned ? 1 : -12345);
        EXPECT_EQ(m.itemPrice->text.empty(), owned);
        EXPECT_EQ(m.locked->enabled(), !owned);
        EXPECT_EQ(Shown(m.selectVehicleButton), owned);
        EXPECT_EQ(Shown(m.buyVehicleButton), !owned);
        EXPECT_EQ(Shown(m.video), !owned);
        EXPECT_EQ(m.vehicleName->text, m.menuVehicles[i].name);
        // Stepping at the end keeps the shown bike in line with i, which works because an empty
        // store opens the showroom on bike 0.
        m.NextArrow();
    }
}

// ---------------------------------------------------------------- buying a bike

TEST_F(Garage, BuyingABikeAsksFirstPaysOnAcceptAndDoesNotChooseIt) {
    struct Case {
        const char* what;
        int price;
        int extraCoins;
        bool accept;
        const char* title;
        bool owned;
        int balanceAfter;
    };
    const Case cases[] = {
        {"exactly enough", 1500, 0, true, "CONFIRM ACTION", true, 0},
        {"free but not owned", 0, 70, true, "CONFIRM ACTION", true, 70},
        {"one coin short", 1500, -1, true, "NOT ENOUGH COINS", false, 1499},
        {"cancelled", 1500, 10, false, "CONFIRM ACTION", false, 1510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The contents are replaced in place, so PlayerPrefs goes on using the same object, and a
        // bike bought in an earlier row is locked again.
        store = MemoryPrefs();
        MenuManager& m = Open(c.price + c.extraCoins);
        const int bike = FirstLockedBike(m);
        // The price is changed before the showroom reaches the bike, so the price shown and the
        // price charged are the same.
        m.menuVehicles[std::size_t(bike)].price = c.price;
        Showroom(m, bike);
        m.Buy();
        ASSERT_TRUE(Shown(m.promptPanel));
        EXPECT_EQ(m.promptTitle->text, c.title);
        const bool refusal = std::string(c.title) == "NOT ENOUGH COINS";
        // The refusal names the shortfall, not the price: 1500 - 1499 leaves 1 Cr.
        EXPECT_EQ(m.promptText->text,
                  refusal
                      ? "You need 1 Cr more to buy this bike. Earn coins in races, from the daily reward or "
                        "with FREE COINS."
                      : "Do you really want to purchase this vehicle?");
        // A refusal has nothing to cancel, so only the accept button is left to close it.
        EXPECT_EQ(Shown(m.cancel), !refusal);
        (c.accept ? m.accept : m.cancel)->onClick.Invoke();
        EXPECT_FALSE(Shown(m.promptPanel));
        // The balance lives both in memory and in the store, and a purchase has to change the two
        // together.
        EXPECT_EQ(kit::CurrencyStore::balance, c.balanceAfter);
        EXPECT_EQ(Int(keys::Currency.name), c.balanceAfter);
        EXPECT_EQ(m.menuVehicles[std::size_t(bike)].unlocked, c.owned);
        EXPECT_EQ(Int(Name(m, bike)), c.owned ? 1 : -12345);
        EXPECT_EQ(Shown(m.selectVehicleButton), c.owned);
        EXPECT_EQ(Shown(m.buyVehicleButton), !c.owned);
        EXPECT_FALSE(keys::Has(keys::SelectedVehicle));
        EXPECT_EQ(m.state, State::VehicleSelect);
    }
}

// Listeners set up in the scene must survive each prompt, while those added by code are replaced.
// If they piled up, one press after two prompts would pay twice.
TEST_F(Garage, ThePromptReplacesOnlyTheActionsCodeGaveItsButtons) {
    MenuManager& m = Open(100000);
    int sceneListenerCalls = 0;
    m.accept->onClick.AddPersistentListener([&] { ++sceneListenerCalls; });
    Showroom(m, FirstLockedBike(m));
    m.Buy();
    m.ClosePromptPanel();
    m.Buy();
    // The count leaves out the persistent listener added above, so 1 means a single action from
    // code even though Buy ran twice.
    EXPECT_EQ(m.accept->onClick.listenerCount(), 1u);
    EXPECT_EQ(m.cancel->onClick.listenerCount(), 1u);
    m.accept->onClick.Invoke();
    EXPECT_EQ(sceneListenerCalls, 1);
    EXPECT_EQ(kit::CurrencyStore::balance, 100000 - m.menuVehicles[std::size_t(m.vehicleIndex)].price);
}

TEST_F(Garage, BuyOutsideTheShopsOnlyClicks) {
    MenuManager& m = Open(100000);
    // Back leaves the controller in the main state, and Settings opens the settings panel; neither
    // is a place to buy.
    for (void (MenuManager::*into)() : {&MenuManager::Back, &MenuManager::Settings}) {
        (m.*into)();
        m.Buy();
        EXPECT_FALSE(Shown(m.promptPanel));
        // Settings is a toggle, so a second call closes the panel and returns to the main state.
        if (m.state == State::Settings) m.Settings();
    }
    // The state is set by hand, which gives the loading state without starting a real scene load.
    m.state = State::Loading;
    m.Buy();
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_EQ(kit::CurrencyStore::balance, 100000);
}

TEST_F(Garage, ABikeRewardUnlocksTheShownBikeForFreeAndClosesThePrompt) {
    MenuManager& m = Open(10);
    // The position is kept from before the reward. Once the bike is unlocked, asking for the first
    // locked one would give another bike.
    const int bike = FirstLockedBike(m);
    Showroom(m, bike);
    m.Buy();  // not enough: the refusal is open when the reward comes
    ASSERT_TRUE(Shown(m.promptPanel));
    m.BikeReward();
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_TRUE(m.menuVehicles[std::size_t(bike)].unlocked);
    EXPECT_EQ(Int(Name(m, bike)), 1);
    EXPECT_EQ(kit::CurrencyStore::balance, 10);
    EXPECT_TRUE(Shown(m.selectVehicleButton));
}

// ---------------------------------------------------------------- paint and rims

TEST_F(Garage, LeavingAfterTwoPreviewsRestoresThePaintFromBeforeTheFirst) {
    // Both ways of dropping a preview are tried: leaving the paint shop, and closing the prompt
    // while staying in it.
    for (void (MenuManager::*leave)() : {&MenuManager::Back, &MenuManager::ClosePromptPanel}) {
        MenuManager& m = Open();
        m.VehicleSelect();
        m.Customize();
        Texture* before = BodyTexture(m, 0);
        m.SelectColor(m.bodyColors[1].ID);
        EXPECT_EQ(BodyTexture(m, 0), PaintFor(m, 1, 0));
        // The second preview is what makes this hard. If the paint to restore were saved on each
        // selection, leaving would bring back paint 1 instead of the original.
        m.SelectColor(m.bodyColors[2].ID);
        EXPECT_EQ(BodyTexture(m, 0), PaintFor(m, 2, 0));
        (m.*leave)();
        EXPECT_EQ(BodyTexture(m, 0), before);
        // -1 means that no paint is selected; 0 would be the first paint in the list.
        EXPECT_EQ(m.selectedColorID, -1);
        EXPECT_EQ(m.incartCr, 0);
        EXPECT_FALSE(PlayerPrefs::HasKey(keys::CurrentBodyColor(Name(m, 0))));
    }
}

TEST_F(Garage, APreviewShowsOwnedAndApplyOrItsPriceAndBuy) {
    MenuManager& m = Open();
    // The key is written after the menu has opened and still counts, so paint ownership is read
    // later than that, not just once on opening.
    PlayerPrefs::SetInt(keys::BodyColor(m.bodyColors[3].ID, Name(m, 0)), 1);
    m.VehicleSelect();
    m.Customize();
    EXPECT_FALSE(Shown(m.apply));
    EXPECT_FALSE(Shown(m.buy));
    m.SelectColor(m.bodyColors[3].ID);
    EXPECT_EQ(m.bodyColors[3].priceText->text, "Owned");
    // An owned paint adds nothing to the cart, so it can be applied without a purchase.
    EXPECT_EQ(m.incartCr, 0);
    EXPECT_EQ(m.itemPrice->text, "0 Cr");
    EXPECT_TRUE(Shown(m.apply));
    EXPECT_FALSE(Shown(m.buy));
    m.SelectColor(m.bodyColors[6].ID);
    const int price = m.bodyColors[6].price;
    ASSERT_GT(price, 0);
    // The expected text is built with the menu's own formatter and locale, so the check holds
    // whatever digit grouping the machine uses.
    const std::string credits = MenuManager::FormatCredits(price, MenuManager::PlayerLocale());
    EXPECT_EQ(m.bodyColors[6].priceText->text + " Cr", credits);  // the swatch's label has no " Cr"
    EXPECT_EQ(m.itemPrice->text, credits);
    EXPECT_FALSE(Shown(m.apply));
    EXPECT_TRUE(Shown(m.buy));
    EXPECT_TRUE(m.cart->enabled());
}

TEST_F(Garage, OneConfirmationPaysForAPaintAndARimTogether) {
    MenuManager& m = Open(5000);
    m.VehicleSelect();
    m.NextArrow();  // bike 1
    m.Customize();
    m.SelectColor(m.bodyColors[4].ID);
    m.SelectRim(m.rims[2].ID);
    const int total = m.bodyColors[4].price + m.rims[2].price;
    EXPECT_EQ(m.incartCr, total);
    m.Buy();
    EXPECT_EQ(m.promptTitle->text, "CONFIRM ACTION");
    EXPECT_EQ(m.promptText->text, "Do you really want to make this purchase?");
    m.accept->onClick.Invoke();
    EXPECT_EQ(kit::CurrencyStore::balance, 5000 - total);
    EXPECT_EQ(m.state, State::VehicleSelect);
    EXPECT_EQ(Int(keys::BodyColor(m.bodyColors[4].ID, Name(m, 1))), 1);
    // The two keys hold different things: the ownership key is built from the paint's ID, while
    // the current one stores its position in the list, here 4.
    EXPECT_EQ(Int(keys::CurrentBodyColor(Name(m, 1))), 4);
    EXPECT_EQ(Int(keys::VehicleRim(m.rims[2].ID, Name(m, 1))), 1);
    EXPECT_EQ(Int(keys::CurrentRim(Name(m, 1))), 2);
    // The bought textures stay on; the other bikes do not own them.
    EXPECT_EQ(BodyTexture(m, 1), PaintFor(m, 4, 1));
    // The ownership key contains the bike's name, so a paint bought for bike 1 stays unowned for
    // bike 0.
    EXPECT_EQ(Int(keys::BodyColor(m.bodyColors[4].ID, Name(m, 0))), -12345);
    m.PreviousArrow();
    m.Customize();
    // The unlocked flags sit on the shared paint list, not on a bike. They have to be worked out
    // again for each bike, or bike 1's purchase would show as owned here.
    EXPECT_FALSE(m.bodyColors[4].unlocked);
    EXPECT_FALSE(m.rims[2].unlocked);
}

TEST_F(Garage, TooFewCoinsForTheCartRefusesAndDropsThePreview) {
    MenuManager& m = Open(100);
    m.VehicleSelect();
    m.Customize();
    Texture* before = BodyTexture(m, 0);
    m.SelectColor(m.bodyColors[7].ID);
    m.Buy();
    EXPECT_EQ(m.promptTitle->text, "NOT ENOUGH COINS");
    // The shortfall is the cart total less the 100 coins in hand. It must be read before the
    // prompt closes, because closing drops the preview and empties the cart.
    EXPECT_EQ(m.promptText->text,
              "You need " + MenuManager::FormatCredits(m.incartCr - 100, MenuManager::PlayerLocale()) +
                  " more for this paint and these rims. Earn coins in races, from the daily reward or with "
                  "FREE COINS.");
    EXPECT_FALSE(Shown(m.cancel));
    m.accept->onClick.Invoke();
    EXPECT_EQ(BodyTexture(m, 0), before);
    EXPECT_EQ(kit::CurrencyStore::balance, 100);
    EXPECT_FALSE(Shown(m.buy));
    // A refused purchase stays in the paint shop, whereas a paid one returns to vehicle selection.
    EXPECT_EQ(m.state, State::Customize);
}

TEST_F(Garage, ReapplyingAnOwnedPaintKeepsItsKeyAndMovesTheCurrentOne) {
    MenuManager& m = Open();
    const std::string owned = keys::BodyColor(m.bodyColors[2].ID, Name(m, 0));
    PlayerPrefs::SetInt(owned, 7);  // any stored value: the key exists, so it is left alone
    PlayerPrefs::SetInt(keys::CurrentBodyColor(Name(m, 0)), 5);
    m.VehicleSelect();
    m.Customize();
    m.SelectColor(m.bodyColors[2].ID);
    m.ApplyCustomizationChanges();
    EXPECT_EQ(Int(owned), 7);
    // The stored position moves from 5 to 2, so the current paint is always rewritten even though
    // the ownership key is left as it was.
    EXPECT_EQ(Int(keys::CurrentBodyColor(Name(m, 0))), 2);
    EXPECT_EQ(m.state, State::VehicleSelect);
    EXPECT_EQ(BodyTexture(m, 0), PaintFor(m, 2, 0));
}

TEST_F(Garage, StoredPaintsAndRimsAreOnTheBikesWhenTheMenuOpens) {
    // The keys go by the bike's name and are written before any menu exists. The asserts below
    // then pin those names to positions 1 and 9, which the texture lookups need.
    PlayerPrefs::SetInt(keys::CurrentBodyColor("Redline"), 6);
    PlayerPrefs::SetInt(keys::CurrentBodyColor("Volt"), 1);
    PlayerPrefs::SetInt(keys::CurrentRim("Volt"), 4);
    MenuManager& m = Open();
    ASSERT_EQ(Name(m, 1), "Redline");
    ASSERT_EQ(Name(m, 9), "Volt");
    EXPECT_EQ(BodyTexture(m, 1), PaintFor(m, 6, 1));
    EXPECT_EQ(BodyTexture(m, 9), PaintFor(m, 1, 9));
    EXPECT_EQ(m.menuVehicles[9].VehicleRims->mainTexture, m.rims[4].visualUpgrade[9].texture);
}

TEST_F(Garage, AStoredPositionOutsideTheListsIsIgnoredWithoutAWrite) {
    for (int stored : {-1, 8, 500}) {
        SCOPED_TRACE(stored);
        store = MemoryPrefs();
        PlayerPrefs::SetInt(keys::CurrentBodyColor("Redline"), stored);
        // The last paint is at position 7, so 8 is just past the end. The rim list is shorter, so
        // it gets 6 in that row.
        PlayerPrefs::SetInt(keys::CurrentRim("Redline"), stored == 8 ? 6 : stored);
        MenuManager& m = Open();
        EXPECT_EQ(BodyTexture(m, 1), PaintFor(m, 0, 1));  // the factory paint
        EXPECT_EQ(m.menuVehicles[1].VehicleRims->mainTexture, m.rims[0].visualUpgrade[1].texture);
        EXPECT_EQ(Int(keys::CurrentBodyColor("Redline")), stored);
        EXPECT_EQ(Int(keys::CurrentRim("Redline")), stored == 8 ? 6 : stored);
        // Wearing the factory paint as a fallback must not count as owning it, so no ownership key
        // may appear for any paint.
        for (const VisualUpgrade& paint : m.bodyColors)
            EXPECT_FALSE(PlayerPrefs::HasKey(keys::BodyColor(paint.ID, "Redline")));
        for (const VisualUpgrade& rim : m.rims)
            EXPECT_FALSE(PlayerPrefs::HasKey(keys::VehicleRim(rim.ID, "Redline")));
    }
}

TEST_F(Garage, TwoItemsWithOneIdAreBothTakenAndTheLaterDecides) {
    MenuManager& m = Open();
    // Gives two paints the same ID, so a single selection matches both position 2 and position 5.
    m.bodyColors[5].ID = m.bodyColors[2].ID;
    m.VehicleSelect();
    m.Customize();
    m.SelectColor(m.bodyColors[2].ID);
    // Despite its name the field holds a list position. Both matches are applied in list order, so
    // the later one, 5, is what remains.
    EXPECT_EQ(m.selectedColorID, 5);
    // The price is replaced by the later match and not added up, so the player is not charged for
    // both.
    EXPECT_EQ(m.bodyColPrice, m.bodyColors[5].price);
    EXPECT_EQ(BodyTexture(m, 0), PaintFor(m, 5, 0));
}

TEST_F(Garage, AnItemWithoutATextureForThisBikeIsLoggedAndLeftAlone) {
    MenuManager& m = Open();
    // An empty list leaves no texture for any bike, so a lookup for bike 0 must be checked against
    // the list's size first.
    m.rims[3].visualUpgrade.resize(0);
    m.VehicleSelect();
    m.Customize();
    auto before = m.menuVehicles[0].VehicleRims->mainTexture;
    m.SelectRim(m.rims[3].ID);
    EXPECT_EQ(m.menuVehicles[0].VehicleRims->mainTexture, before);
    // The rim still counts as selected although nothing changed on the bike; only the texture step
    // is skipped.
    EXPECT_EQ(m.selectedRimID, 3);
    EXPECT_TRUE(
        Log::Contains("You haven't properly configured rim customizations for this vehicle! Ensure you "
                      "have assigned a material for your vehicle and the index [3] of this customization "
                      "exists or isn't null."));
}

}  // namespace
