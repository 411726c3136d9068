// A swinging prop: rocks its object to and fro about its own z axis on the physics step, in four
// quarters of just over a second each, so its configured orientation is the middle of the swing.
// With a bob it is a hazard of the race: it tells riders when the bob will be out of their way.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "kit/race/RaceHazard.h"

namespace ks {

class Pendulum : public kit::RaceHazard {
  public:
    float timer = 0.0f;  // seconds of physics time in the current quarter
    float speed = 1.0f;  // peak rotation per physics step, degrees
    int phase = 0;       // the quarter of the swing, 0 to 3
    // What a rider must miss, swung with the object: a box of `bobSize` metres round the bob's
    // centre. Without a bob the pendulum is scenery: every rider is always clear of it.
    Ref<GameObject> bob;
    glm::vec3 bobSize{0.0f};

    // The rotation of one step, degrees, for a phase and the time spent in it: a triangle wave.
    static float StepAngle(int phase, float timer, float speed);
    // Degrees the object will have turned about its z axis after the physics steps of the next
    // `seconds`, from where it is now.
    float TurnAfter(float seconds) const;
    // Where the bob's centre will be then (world).
    glm::vec3 BobAfter(float seconds) const;
    // How far `point` will be from the bob's box then (0 inside it); far away without a bob.
    float GapAfter(float seconds, const glm::vec3& point) const;

    glm::vec3 crossing() const override;
    bool ClearAt(float seconds, const glm::vec3& point, float radius) const override;

    void FixedUpdate() override;

  private:
    // Where the swing and its bob stand now, read from the transforms once for every look ahead
    // until any transform changes.
    struct Pose {
        glm::vec3 pivot{0.0f}, axis{0.0f, 0.0f, 1.0f}, bob{0.0f};
        glm::quat bobRotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::uint64_t changes = ~std::uint64_t(0);
    };
    const Pose& Now() const;
    void BuildCycle() const;

    mutable Pose pose_;

    // The whole swing's turn so far at each step of one cycle, steps of `cycleStep_` seconds at
    // `cycleSpeed_`, so a look ahead is two look-ups and not a replay of every step.
    mutable std::vector<float> cycle_;
    mutable int quarterSteps_ = 0;
    mutable float cycleSpeed_ = 0.0f, cycleStep_ = 0.0f;
};

}  // namespace ks
