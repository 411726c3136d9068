// A pad plugged in and pulled out while the game runs, through SDL's own events: a virtual
// controller stands in for the hardware.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"

namespace ks::test {
namespace {

class Hotplug : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine = std::make_unique<Engine>();
        input = &engine->AddModule<InputModule>();
        // The controller subsystem starts on the second frame, so scanning for pads does not
        // hold up the first picture.
        Frame();
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
        Frame();
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    }
    void TearDown() override {
        engine.reset();  // the input module closes its pads while SDL still runs
        SDL_Quit();
    }
    // What the window backend does each frame: every SDL event to input, then a frame.
    void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) input->HandleEvent(e);
        engine->Step(1.0 / 60.0);
    }

    std::unique_ptr<Engine> engine;
    InputModule* input = nullptr;
};

TEST_F(Hotplug, APadPluggedInMidRunIsReadAndPullingItOutForgetsIt) {
    EXPECT_EQ(Input::gamepadCount(), 0);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Frame();
    ASSERT_EQ(Input::gamepadCount(), 1);
    EXPECT_TRUE(Log::Contains("Gamepad connected"));

    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickUpdate();
    Frame();
    EXPECT_GT(Input::GetGamepadAxis(GamepadAxis::TriggerRight), 0.9f);

    SDL_JoystickDetachVirtual(device);
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::TriggerRight), 0.0f);
}

}  // namespace
}  // namespace ks::test
