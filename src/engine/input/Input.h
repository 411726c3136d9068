// The game's view of input this frame: keys, the primary pointer ("Fire1"), touches, tilt and
// gamepads. InputModule writes it once at the start of each frame; everything reads the same state.
//
// Pointer and touch positions are in drawable pixels with the origin at the TOP-LEFT of the screen
// and y growing downwards, the same space as the UI's rects and DrawList2D.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace ks {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One change of the primary pointer, in the order it happened this frame, so a press and release
// within one frame (a quick tap) still reach the UI as a click.
struct PointerEvent {
    enum class Kind { Move, Down, Up };
    Kind kind;
    glm::vec2 position;
};

// Same numbering as SDL_GameControllerAxis / SDL_GameControllerButton.
// clang-format off
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count = 21
};
// clang-format on

namespace detail {
constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
constexpr std::size_t kAxes = static_cast<std::size_t>(GamepadAxis::Count);
constexpr std::size_t kButtons = static_cast<std::size_t>(GamepadButton::Count);
}  // namespace detail

// What InputModule writes each frame; read it through Input.
struct InputPad {
    int instanceId = -1;
    void* controller = nullptr;  // SDL_GameController*, null for a pad known only from events
    std::array<float, detail::kAxes> axes{};
    std::array<bool, detail::kButtons> held{}, down{}, up{};
};
struct InputState {
    std::array<bool, detail::kKeys> keyHeld{}, keyDown{}, keyUp{}, keyRepeat{};
    bool anyKeyDown = false;
    bool pointerHeld = false, pointerDown = false, pointerUp = false;
    glm::vec2 pointer{0.0f};
    std::vector<PointerEvent> pointerEvents;
    std::vector<Touch> touches;
    std::string text;
    glm::vec3 acceleration{0.0f, 0.0f, -1.0f};
    std::vector<InputPad> pads;
};

class Input {
  public:
    static bool GetKeyDown(KeyCode key) { return Slot(key, state_.keyDown); }
    static bool GetKey(KeyCode key) { return Slot(key, state_.keyHeld); }
    static bool GetKeyUp(KeyCode key) { return Slot(key, state_.keyUp); }
    // Pressed this frame, or repeated by the keyboard while held (text editing keys).
    static bool GetKeyRepeat(KeyCode key) { return GetKeyDown(key) || Slot(key, state_.keyRepeat); }
    static bool anyKeyDown() { return state_.anyKeyDown; }

    // "Fire1" is the primary pointer: the left mouse button or the first finger.
    static bool GetButtonDown(std::string_view button) { return IsFire(button) && state_.pointerDown; }
    static bool GetButton(std::string_view button) { return IsFire(button) && state_.pointerHeld; }
    static bool GetButtonUp(std::string_view button) { return IsFire(button) && state_.pointerUp; }
    static bool GetMouseButtonDown(int button) { return button == 0 && state_.pointerDown; }
    static bool GetMouseButton(int button) { return button == 0 && state_.pointerHeld; }
    static bool GetMouseButtonUp(int button) { return button == 0 && state_.pointerUp; }
    static glm::vec2 mousePosition() { return state_.pointer; }
    static const std::vector<PointerEvent>& pointerEvents() { return state_.pointerEvents; }

    // Touches this frame; on the desktop the held mouse button is touch 0.
    static int touchCount() { return static_cast<int>(state_.touches.size()); }
    // An index outside 0..touchCount()-1 gives an ended touch at the origin rather than a fault.
    static Touch GetTouch(int index);

    // Text typed this frame (UTF-8).
    static const std::string& inputString() { return state_.text; }

    // Device tilt in g, x to the right. On the desktop: the first gamepad's left stick, else the
    // arrow keys or A/D (and W/S for y), so tilt steering can be played without a phone.
    static glm::vec3 acceleration() { return state_.acceleration; }

    static int gamepadCount() { return static_cast<int>(state_.pads.size()); }
    // -1..1 for sticks, 0..1 for triggers; 0 for a pad that is not there.
    static float GetGamepadAxis(GamepadAxis axis, int pad = 0);
    static bool GetGamepadButton(GamepadButton button, int pad = 0);
    static bool GetGamepadButtonDown(GamepadButton button, int pad = 0);
    static bool GetGamepadButtonUp(GamepadButton button, int pad = 0);

  private:
    friend class InputModule;

    static constexpr std::size_t kKeys = detail::kKeys;
    static constexpr std::size_t kAxes = detail::kAxes;
    static constexpr std::size_t kButtons = detail::kButtons;
    using Pad = InputPad;
    using State = InputState;

    static bool Slot(KeyCode key, const std::array<bool, kKeys>& keys) {
        const auto i = static_cast<std::size_t>(key);
        return i < kKeys && keys[i];
    }
    static bool IsFire(std::string_view button) { return button == "Fire1"; }
    static const Pad* PadAt(int pad);

    static inline State state_;
};

}  // namespace ks
