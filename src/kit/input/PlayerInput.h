// The player's controls: keys, a gamepad, the on-screen touch buttons or the phone's tilt, turned
// into the bike's BikeControl every frame. Desktop keys always work, whatever the control type.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kit/bike/BikeControl.h"
#include "kit/input/KeyBindings.h"
#include "kit/input/SteeringAssist.h"
#include "kit/race/RaceSettings.h"

namespace ks::kit {

class BikeController;
class Racer;

class PlayerInput : public Component {
  public:
    // Set by the scene builder from RaceSettings.
    ControlType controlType = ControlType::Touch;
    bool autoAcceleration = false;
    // Towards the racing line and braking for bends while racing (RaceSettings::steeringAssist).
    SteeringAssist assist;

    Ref<BikeController> bike;  // the bike on this object; found at Awake when not set
    Ref<Racer> racer;          // where it is on the course, for the assist; found at Awake when not set
    KeyBindings keys = KeyBindings::Defaults();  // read from the store at Awake

    // Tilt: sideways g ignored around level, and the g that gives full lock past the dead zone.
    float tiltDeadZone = 0.08f;
    float tiltFullLock = 0.45f;
    // Digital steering (keys, touch buttons) eases in at this rate per second and back to the
    // centre faster, so a tap is a nudge and not a full-lock swerve.
    float steerRate = 3.0f;
    float returnRate = 6.0f;

    // A turn control pressed or released (keys, touch buttons, or the stick or tilt past a third of
    // its travel): the game's rider lean binds to these.
    Event<> leftTurnDown, leftTurnUp, rightTurnDown, rightTurnUp;

    // What was written to the bike this frame (kept when there is no bike, for tests and the HUD).
    const BikeControl& control() const { return control_; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    BikeControl control_;
    float digitalSteer_ = 0.0f;
    bool turningLeft_ = false;
    bool turningRight_ = false;
};

}  // namespace ks::kit
