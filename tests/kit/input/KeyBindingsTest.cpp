// The race key table: moving keys between actions, the keys the game keeps, what the store gives
// back (including text it cannot read), and the player's controls following a stored change.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/bike/BikeController.h"
#include "kit/input/KeyBindings.h"
#include "kit/input/PlayerInput.h"

namespace ks::kit {
namespace {

using Keys = KeyBindings::Keys;
// Marks an empty slot in a Keys triple.
constexpr KeyCode kNone = KeyCode::None;

class Bindings : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
    }
    // PlayerPrefs is global and was handed the address of a fixture member, so it has to let go
    // before that member is destroyed.
    void TearDown() override { PlayerPrefs::Use(nullptr); }
    MemoryPrefs store;
};

TEST_F(Bindings, AKeyBoundToOneActionLeavesTheOtherAndReservedKeysAreRefused) {
    KeyBindings b = KeyBindings::Defaults();
    // W moves from throttle slot 0 to brake slot 0, where it replaces S. Throttle keeps a gap in
    // slot 0 and its up arrow stays in slot 1, so Bind does not shift the remaining keys.
    EXPECT_TRUE(b.Bind(RaceAction::Brake, 0, KeyCode::W));
    EXPECT_EQ(b.keys(RaceAction::Brake), (Keys{KeyCode::W, KeyCode::DownArrow, KeyCode::Space}));
    EXPECT_EQ(b.keys(RaceAction::Throttle), (Keys{kNone, KeyCode::UpArrow, kNone}));

    struct Refused {
        RaceAction action;
        std::size_t slot;
        KeyCode key;
    };
    // Two reserved keys, the empty key, a slot past the last index of 2, and Count, which is not
    // an action. A refused Bind must also leave the whole table as it was, hence the copy compared
    // action by action.
    for (const Refused& r :
         {Refused{RaceAction::Throttle, 0, KeyCode::Escape}, Refused{RaceAction::Throttle, 0, KeyCode::F11},
          Refused{RaceAction::Throttle, 0, kNone}, Refused{RaceAction::Throttle, 3, KeyCode::I},
          Refused{RaceAction::Count, 0, KeyCode::I}}) {
        SCOPED_TRACE(KeyCodeName(r.key));
        const KeyBindings before = b;
        EXPECT_FALSE(b.Bind(r.action, r.slot, r.key));
        for (std::size_t a = 0; a < KeyBindings::kActions; ++a)
            EXPECT_EQ(b.keys(RaceAction(a)), before.keys(RaceAction(a)));
    }
}

TEST_F(Bindings, TheStoreKeepsTheTableAndUnreadableEntriesFallBackToTheDefaults) {
    KeyBindings b = KeyBindings::Defaults();
    // J replaces the key in slot 0 and L fills the empty slot 2. Each action is saved as key names
    // in slot order with spaces between, and an empty last slot adds nothing, which gives "j Left"
    // and "d Right l".
    b.Bind(RaceAction::SteerLeft, 0, KeyCode::J);
    b.Bind(RaceAction::SteerRight, 2, KeyCode::L);
    b.Save();
    EXPECT_EQ(PlayerPrefs::GetString("KeyBindingSteerLeft"), "j Left");
    EXPECT_EQ(PlayerPrefs::GetString("KeyBindingSteerRight"), "d Right l");
    const KeyBindings back = KeyBindings::Load();
    for (std::size_t a = 0; a < KeyBindings::kActions; ++a)
        EXPECT_EQ(back.keys(RaceAction(a)), b.keys(RaceAction(a)));

    struct Case {
        const char* stored;  // for Throttle; the other actions have nothing stored
        Keys throttle;
        Keys brake;
    };
    const Keys defaultBrake{KeyCode::S, KeyCode::DownArrow, KeyCode::Space};
    // Usable names fill the slots from the front, and the defaults return only when no name is
    // usable. A stored key wins over another action's default: "s" takes S from brake, whose other
    // keys then move up, unlike the gap Bind leaves. In "i i j k l" the repeated i uses no slot,
    // so j and k still fit and l is dropped.
    for (const Case& c : {
             Case{"i", {KeyCode::I, kNone, kNone}, defaultBrake},
             Case{"Hyper i", {KeyCode::I, kNone, kNone}, defaultBrake},  // unknown names skipped
             Case{"Hyper Escape", {KeyCode::W, KeyCode::UpArrow, kNone}, defaultBrake},  // nothing usable
             Case{"", {KeyCode::W, KeyCode::UpArrow, kNone}, defaultBrake},
             Case{"s",
                  {KeyCode::S, kNone, kNone},
                  {KeyCode::DownArrow, KeyCode::Space, kNone}},  // taken from brake
             Case{"i i j k l",
                  {KeyCode::I, KeyCode::J, KeyCode::K},
                  defaultBrake},  // once each, three at most
         }) {
        SCOPED_TRACE(c.stored);
        // Empties the store between cases while the object, and so the address PlayerPrefs was
        // given, stays the same.
        store = MemoryPrefs{};
        PlayerPrefs::SetString("KeyBindingThrottle", c.stored);
        const KeyBindings loaded = KeyBindings::Load();
        EXPECT_EQ(loaded.keys(RaceAction::Throttle), c.throttle);
        EXPECT_EQ(loaded.keys(RaceAction::Brake), c.brake);
    }
}

TEST_F(Bindings, ThePlayersControlsFollowAStoredBinding) {
    // Stored before the PlayerInput exists, so the binding is there when the component starts.
    PlayerPrefs::SetString("KeyBindingThrottle", "i");
    Engine engine;
    auto& input = engine.AddModule<InputModule>();
    GameObject& g = GameObject::Create("Bike");
    auto& bike = g.AddComponent<BikeController>();
    g.AddComponent<PlayerInput>();
    engine.Step(1.0 / 60.0);
    // W is a default throttle key, so no throttle here shows that the stored entry replaced the
    // defaults instead of adding to them.
    input.PressKey(KeyCode::W);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(bike.control.throttle, 0.0f);
    input.PressKey(KeyCode::I);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(bike.control.throttle, 1.0f);
}

}  // namespace
}  // namespace ks::kit
