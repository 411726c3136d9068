// Reads every input the player might be using this frame and merges them: the strongest steer wins,
// throttle and brake take the most pressed of their sources.
#include "kit/input/PlayerInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "kit/bike/BikeController.h"
#include "kit/input/TouchControls.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kTurnThreshold = 0.33f;  // analogue steer that counts as holding a turn control

// 0 inside the dead zone, then rising to ±1 at `full`.
float Shaped(float value, float deadZone, float full) {
    const float magnitude = std::abs(value);
    if (magnitude <= deadZone) return 0.0f;
    const float span = std::max(full - deadZone, 1e-3f);
    return std::copysign(std::min(1.0f, (magnitude - deadZone) / span), value);
}

float Stronger(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

}  // namespace

void PlayerInput::Awake() {
    if (!bike) bike = gameObject().GetComponent<BikeController>();
    if (!racer) racer = gameObject().GetComponent<Racer>();
    keys = KeyBindings::Load();
}

void PlayerInput::OnDisable() {
    // A held turn must not stay held for the rider lean when the controls go away.
    if (turningLeft_) leftTurnUp.Invoke();
    if (turningRight_) rightTurnUp.Invoke();
    turningLeft_ = turningRight_ = false;
    digitalSteer_ = 0.0f;
    control_ = {};
    if (BikeController* b = bike.get()) b->control = {};
}

void PlayerInput::Update() {
    const bool touch = controlType == ControlType::Touch;
    const TouchControls& held = TouchControls::Current();

    bool left = keys.Held(RaceAction::SteerLeft);
    bool right = keys.Held(RaceAction::SteerRight);
    float throttle = keys.Held(RaceAction::Throttle) ? 1.0f : 0.0f;
    float brake = keys.Held(RaceAction::Brake) ? 1.0f : 0.0f;
    if (touch) {
        left = left || held.left;
        right = right || held.right;
        if (held.accelerate) throttle = 1.0f;
        if (held.brake) brake = 1.0f;
    }

    const float dt = std::max(Time::deltaTime, 0.0f);
    const float digitalWish = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    const bool returning =
        std::abs(digitalWish) < std::abs(digitalSteer_) || digitalWish * digitalSteer_ < 0.0f;
    digitalSteer_ = Mathf::MoveTowards(digitalSteer_, digitalWish, (returning ? returnRate : steerRate) * dt);

    float steer = digitalSteer_;
    if (Input::gamepadCount() > 0) {
        steer = Stronger(steer, Shaped(Input::GetGamepadAxis(GamepadAxis::LeftX), kStickDeadZone, 1.0f));
        throttle = std::max(throttle, Input::GetGamepadAxis(GamepadAxis::TriggerRight));
        brake = std::max(brake, Input::GetGamepadAxis(GamepadAxis::TriggerLeft));
    }
    // On the desktop the arrow keys also fake a tilt; the eased key steering takes precedence.
    if (controlType == ControlType::Tilt && !left && !right)
        steer = Stronger(steer, Shaped(Input::acceleration().x, tiltDeadZone, tiltFullLock));

    if (autoAcceleration) throttle = brake > 0.0f ? 0.0f : 1.0f;

    control_.throttle = std::clamp(throttle, 0.0f, 1.0f);
    control_.brake = std::clamp(brake, 0.0f, 1.0f);
    control_.steer = std::clamp(steer, -1.0f, 1.0f);
    control_.reset = keys.Pressed(RaceAction::Reset) || Input::GetGamepadButtonDown(GamepadButton::Y);
    BikeController* b = bike.get();
    const Racer* me = racer.get();
    const RaceDirector* race = RaceDirector::instance.get();
    if (assist.enabled && b && me && me->racing() && race && race->path && race->phase() == RacePhase::Racing)
        control_ = assist.Apply(control_, *b, *race->path, me->distance, dt);
    if (b) b->control = control_;

    // The lean follows the steer the bike is given, the assist's included.
    const bool nowLeft = left || control_.steer <= -kTurnThreshold;
    const bool nowRight = right || control_.steer >= kTurnThreshold;
    if (nowLeft != turningLeft_) {
        turningLeft_ = nowLeft;
        (nowLeft ? leftTurnDown : leftTurnUp).Invoke();
    }
    if (nowRight != turningRight_) {
        turningRight_ = nowRight;
        (nowRight ? rightTurnDown : rightTurnUp).Invoke();
    }
}

}  // namespace ks::kit
