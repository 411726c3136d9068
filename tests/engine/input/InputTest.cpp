// Keys across frames, the pointer and its touch, SDL fingers, typed text, tilt and gamepads, all
// fed through the event queue as the platform or the drive script feeds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"

namespace ks::test {
namespace {

// Runs an engine with only the input module added, one frame at a time, and checks what the static
// Input calls report after each frame. A test puts events in the module's queue, through helpers
// such as PressKey and TypeText or as SDL events through HandleEvent, and then calls Step, which
// turns the queue into state. Nothing queued shows before that Step, and one-frame answers such as
// GetKeyDown are gone after the next. The tests declared with plain TEST need no engine: they
// check the key tables and the reading of a mapping file.
constexpr double kFrame = 1.0 / 60.0;

class InputQueue : public ::testing::Test {
  protected:
    void SetUp() override { Log::Init({.console = false}); }
    void Step() { engine.Step(kFrame); }
    Engine engine;
    // A reference to the module AddModule returns, so engine has to be declared above it: members
    // are built in the order they are written.
    InputModule& input = engine.AddModule<InputModule>();
};

TEST_F(InputQueue, KeyIsDownOneFrameHeldUntilReleasedAndUpOneFrame) {
    struct Frame {
        const char* action;
        bool down, held, up;
    };
    // Each row is one frame: the action queued before Step and the three answers expected after
    // it. The release row shows that a key let go is no longer held in the very frame it counts as
    // up.
    const Frame frames[] = {
        {"press", true, true, false},    {"", false, true, false},  {"", false, true, false},
        {"release", false, false, true}, {"", false, false, false},
    };
    for (const Frame& f : frames) {
        // The std::string makes == compare the letters; two const char* would compare addresses.
        if (std::string(f.action) == "press") input.PressKey(KeyCode::Escape);
        if (std::string(f.action) == "release") input.ReleaseKey(KeyCode::Escape);
        Step();
        SCOPED_TRACE(Time::frameCount);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), f.down);
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), f.held);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), f.up);
        EXPECT_FALSE(Input::GetKey(KeyCode::H));
    }
}

TEST_F(InputQueue, PlatformEventsAreQueuedUntilTheNextFrameAndRepeatsAreNotPresses) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // The zeroed event leaves the scancode at SDL_SCANCODE_UNKNOWN, so only the sym can name this
    // key. When a scancode is set it decides instead, as the keyboard layout test further down
    // shows.
    e.key.keysym.sym = SDLK_AC_BACK;  // the phone's back key is Escape
    input.HandleEvent(e);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The key is still down, so this second SDL_KEYDOWN must set only the repeat answer. Code that
    // acts on GetKeyDown would otherwise fire again and again while a key is held.
    e.key.repeat = 1;
    input.HandleEvent(e);
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyRepeat(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputQueue, MouseIsFire1AndTouchZeroWithPhases) {
    input.PressPointer({100, 200});
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_FALSE(Input::GetButtonDown("Fire2"));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    Step();
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    input.MovePointer({130, 190});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the last frame's position: 130 - 100 = 30 and 190 - 200 = -10,
    // negative being up the screen.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(130, 190));  // pixels, y down from the top

    input.ReleasePointer({130, 190});
    Step();
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    // An ended touch stays in the list for one frame so that its Ended phase can be read, and is
    // dropped by the next Step.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(3).phase, TouchPhase::Ended);  // out of range is harmless
}

// A button can be down and up in the same frame, but a touch has a single phase. The Ended phase
// is therefore held back one frame, or a reader of touches would miss either the start or the end
// of a quick tap.
TEST_F(InputQueue, ATapWithinOneFrameShowsBeganThenEnded) {
    input.PressPointer({10, 10});
    input.ReleasePointer({10, 10});
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputQueue, FingersBecomeTouchesInScreenPixels) {
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.HandleEvent(e);
    };
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f);
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // SDL gives finger positions as fractions of the window. 320 / 0.25 and 360 / 0.5 mean a
    // screen of 1280 by 720.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(320, 360));
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
    finger(SDL_FINGERMOTION, 78, 0.80f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // (0.80 - 0.75) * 1280 = 64 pixels; the tolerance is there because neither 0.80f nor the
    // product is exact.
    EXPECT_NEAR(Input::GetTouch(1).deltaPosition.x, 64.0f, 1e-3);
    Step();
    // Finger 77 is gone, so finger 78 moves from index 1 to index 0. An index names a touch within
    // one frame only; fingerId is what tells fingers apart.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputQueue, LongTypedTextArrivesWhole) {
    const std::string name = "Ðaniel the very fast rider from the snowy north";
    input.TypeText(name);
    // The text takes more than one queue entry, and a single Step has to join them again in order.
    EXPECT_GT(input.queuedCount(), 1u);
    Step();
    EXPECT_EQ(Input::inputString(), name);
    Step();
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputQueue, TiltComesFromKeysOrTheGamepadStick) {
    input.PressKey(KeyCode::LeftArrow);
    Step();
    EXPECT_FLOAT_EQ(Input::acceleration().x, -1.0f);
    input.ReleaseKey(KeyCode::LeftArrow);
    // Both events land in one frame. The tilt is the full 1 only if the release of the left key
    // has been applied too.
    input.PressKey(KeyCode::D);
    Step();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 1.0f);
    input.ReleaseKey(KeyCode::D);

    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    // No SDL controller is opened: the first event carrying this id is enough to make a pad. The
    // id is 3, yet the pad is read below as the default one, so ids and pad indices are separate.
    axis.caxis.which = 3;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // Half of the 16-bit range to the left: -16384 / 32768 = -0.5. Dividing by 32767 also falls
    // within the tolerance.
    axis.caxis.value = -16384;
    input.HandleEvent(axis);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 3;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    input.HandleEvent(button);
    Step();
    EXPECT_EQ(Input::gamepadCount(), 1);
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.5f, 1e-3);
    EXPECT_NEAR(Input::acceleration().x, -0.5f, 1e-3);
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX, 5), 0.0f);  // no such pad
    Step();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal SDL puts the instance id here, the same 3 as in the axis event. No event
    // centres the stick, so forgetting the pad is what has to bring the tilt back to 0.
    removed.cdevice.which = 3;
    input.HandleEvent(removed);
    Step();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
}

TEST(InputKeyNames, ScriptNamesMapToKeys) {
    EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("Enter"), KeyCode::Return);
    EXPECT_EQ(KeyCodeFromName("h"), KeyCode::H);
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyCodeFromName("F11"), KeyCode::F11);
    EXPECT_EQ(KeyCodeFromName("Left"), KeyCode::LeftArrow);
    EXPECT_FALSE(KeyCodeFromName("Hyper"));
    EXPECT_EQ(KeyCodeFromSdl(SdlFromKeyCode(KeyCode::W)), KeyCode::W);
}

// Every key survives the trips the game makes: to its stored name and back, and to its place on
// the keyboard and back.
TEST(InputKeyNames, EveryKeyRoundTripsThroughItsNameAndItsScancode) {
    // Takes the enum as consecutive values between None and Count, so a key added between them is
    // tested with no change here.
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        SCOPED_TRACE(KeyCodeName(key));
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key);
        EXPECT_EQ(KeyCodeFromScancode(ScancodeFromKeyCode(key)), key);
    }
    // SDL numbers the keys 1 to 9 from 30 to 38 and 0 as 39. A table shifted by one both ways
    // would still pass the round trip above, so two digits are pinned by value.
    EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_0), KeyCode::Alpha0);  // the digit row ends in 0
    EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_1), KeyCode::Alpha1);
}

// On an AZERTY keyboard the key where a US W sits prints Z: the game reads it as W, by position.
TEST_F(InputQueue, KeysAreReadByTheirPlaceNotTheLetterTheLayoutPrints) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    e.key.keysym.sym = SDLK_z;
    input.HandleEvent(e);
    Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::Z));
    // The sym is still SDLK_z, so the release must also be found by scancode, or W would stay
    // held.
    e.type = SDL_KEYUP;
    input.HandleEvent(e);
    Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

// A mapping file in the config folder teaches SDL a pad it does not know; the lines it cannot read
// are skipped, and no file is no error.
TEST(InputGamepads, AMappingFileAddsItsPadsAndAMissingOneIsNoError) {
    Log::Init({.console = false});
    const auto file =
        std::filesystem::temp_directory_path() / ("ks-gcdb-" + std::to_string(::getpid()) + ".txt");
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before it is loaded. It holds three lines, since the mapping is one line split over
    // two literals, and only that one counts.
    std::ofstream(file) << "# pads of my own\n"
                           "03000000de2800000112000001000000,Kickstand Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,"
                           "platform:Linux,\n"
                           "not a mapping\n";
    EXPECT_EQ(InputModule::LoadControllerMappings(file), 1);
    EXPECT_TRUE(Log::Contains("Read 1 game-controller mapping from"));
    std::filesystem::remove(file);
    // Without this the message from the first load would still be found by the last check.
    Log::ClearRecent();
    EXPECT_EQ(InputModule::LoadControllerMappings(file), 0);
    EXPECT_FALSE(Log::Contains("game-controller"));
}

}  // namespace
}  // namespace ks::test
