// The player's controls under scripted keys, touch buttons, tilt and a gamepad: what reaches the
// bike's control struct, the eased key steering, auto acceleration, reset and the turn events.
#include <gtest/gtest.h>

#include <SDL_events.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "kit/bike/BikeController.h"
#include "kit/input/PlayerInput.h"
#include "kit/input/TouchControls.h"

namespace ks::kit {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The touch state is shared by the whole process, so it is released both before and after each
// test to keep held buttons from leaking into the next. SetUp also steps one frame, so the
// components have already run once when a test sends its first input.
class Controls : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        TouchControls::Current().Release();
        input = &engine.AddModule<InputModule>();
        GameObject& g = GameObject::Create("Bike");
        bike = &g.AddComponent<BikeController>();
        player = &g.AddComponent<PlayerInput>();
        engine.Step(kFrame);
    }
    void TearDown() override { TouchControls::Current().Release(); }

    // Feeds a left stick event straight to the input module. x must stay within -1 to 1 to fit the
    // signed 16-bit axis value: -0.3 becomes -9830. The position holds until another event changes
    // it.
    void Stick(float x) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 0;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = Sint16(x * 32767.0f);
        input->HandleEvent(e);
    }
    // Input set beforehand reaches the control struct only when the engine steps, so tests call
    // this between an input and its check.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    const BikeControl& control() const { return bike->control; }

    Engine engine;
    InputModule* input = nullptr;
    BikeController* bike = nullptr;
    PlayerInput* player = nullptr;
};

TEST_F(Controls, KeysDriveTheBike) {
    struct Case {
        KeyCode key;
        float throttle, brake;
    };
    for (const Case& c :
         {Case{KeyCode::UpArrow, 1, 0}, Case{KeyCode::W, 1, 0}, Case{KeyCode::DownArrow, 0, 1},
          Case{KeyCode::S, 0, 1}, Case{KeyCode::Space, 0, 1}}) {
        SCOPED_TRACE(int(c.key));
        input->PressKey(c.key);
        Frames(1);
        EXPECT_EQ(control().throttle, c.throttle);
        EXPECT_EQ(control().brake, c.brake);
        // Releasing and stepping again keeps one key from carrying into the next case, and shows
        // that throttle and brake drop to 0 within a frame.
        input->ReleaseKey(c.key);
        Frames(1);
        EXPECT_EQ(control().throttle, 0.0f);
        EXPECT_EQ(control().brake, 0.0f);
    }
}

TEST_F(Controls, KeySteeringEasesInAndReturnsFaster) {
    input->PressKey(KeyCode::LeftArrow);
    Frames(1);
    EXPECT_LT(control().steer, 0.0f);
    EXPECT_GT(control().steer, -0.2f);  // not an instant full lock
    // After 31 frames in all the steering must sit exactly at full lock, so it has to stop at the
    // limit and not overshoot.
    Frames(30);
    EXPECT_EQ(control().steer, -1.0f);
    input->ReleaseKey(KeyCode::LeftArrow);
    Frames(6);
    // Each frame gives back returnRate / 60 of the lock, so six frames give six times that. Ten
    // more must end exactly at 0 without swinging to the other side.
    EXPECT_NEAR(control().steer, -1.0f + 6.0f * player->returnRate / 60.0f, 0.02f);
    Frames(10);
    EXPECT_EQ(control().steer, 0.0f);
    input->PressKey(KeyCode::D);
    Frames(40);
    EXPECT_EQ(control().steer, 1.0f);
}

TEST_F(Controls, TouchButtonsCountOnlyForTouchControl) {
    TouchControls::Current().accelerate = true;
    TouchControls::Current().right = true;
    Frames(40);
    EXPECT_EQ(control().throttle, 1.0f);
    EXPECT_EQ(control().steer, 1.0f);
    // The buttons are still held when the control type changes, so both values must fall to 0
    // because tilt ignores them. Forty frames leave time for the steering to return.
    player->controlType = ControlType::Tilt;
    Frames(40);
    EXPECT_EQ(control().throttle, 0.0f);
    EXPECT_EQ(control().steer, 0.0f);
}

TEST_F(Controls, TiltSteersPastItsDeadZone) {
    player->controlType = ControlType::Tilt;
    Stick(0.05f);  // on the desktop the pad's stick stands in for the phone's tilt
    Frames(1);
    EXPECT_EQ(control().steer, 0.0f);
    Stick(-0.3f);
    Frames(1);
    const float tilted = control().steer;
    // Past the dead zone the steering grows linearly and reaches 1 at tiltFullLock. With a dead
    // zone of 0.1 and a full lock of 0.6, for example, a tilt of 0.3 would give 0.2 / 0.5 = 0.4.
    // One frame is enough, so tilt is not eased the way keys are.
    EXPECT_NEAR(tilted, -(0.3f - player->tiltDeadZone) / (player->tiltFullLock - player->tiltDeadZone),
                0.02f);
    // The same stick with touch controls steers only as a stick, with its own wider dead zone.
    player->controlType = ControlType::Touch;
    // No new stick event is sent, so the same -0.3 is read again; the result must be a weaker
    // turn, still to the left.
    Frames(1);
    EXPECT_GT(control().steer, tilted);
    EXPECT_LT(control().steer, 0.0f);
}

TEST_F(Controls, AutoAccelerationHoldsTheThrottleUntilABrake) {
    player->autoAcceleration = true;
    Frames(1);
    EXPECT_EQ(control().throttle, 1.0f);
    // The brake cancels the automatic throttle, so the two are not applied together.
    input->PressKey(KeyCode::DownArrow);
    Frames(1);
    EXPECT_EQ(control().throttle, 0.0f);
    EXPECT_EQ(control().brake, 1.0f);
}

TEST_F(Controls, ResetLastsOneFrame) {
    input->PressKey(KeyCode::R);
    Frames(1);
    EXPECT_TRUE(control().reset);
    // R is still held in this second frame, so reset follows the press and not the held key.
    Frames(1);
    EXPECT_FALSE(control().reset);
}

TEST_F(Controls, TurnEventsFollowTheTurnControls) {
    int leftDown = 0, leftUp = 0, rightDown = 0;
    player->leftTurnDown.AddListener([&] { ++leftDown; });
    player->leftTurnUp.AddListener([&] { ++leftUp; });
    player->rightTurnDown.AddListener([&] { ++rightDown; });
    input->PressKey(KeyCode::A);
    // Three frames with the key held must raise the event once, on the change from not turning to
    // turning.
    Frames(3);
    EXPECT_EQ(leftDown, 1);
    input->ReleaseKey(KeyCode::A);
    Frames(1);
    EXPECT_EQ(leftUp, 1);
    // A touch button raises the same events as a key, and turning right must leave the left count
    // alone.
    TouchControls::Current().right = true;
    Frames(2);
    EXPECT_EQ(rightDown, 1);
    EXPECT_EQ(leftDown, 1);
}

}  // namespace
}  // namespace ks::kit
