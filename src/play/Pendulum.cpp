#include "play/Pendulum.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ks {

float Pendulum::StepAngle(int phase, float timer, float speed) {
    switch (phase) {
        case 0:
            return speed * (1.0f - timer);  // leaving the middle, slowing to the first end
        case 1:
            return -(timer * speed);  // back, quickening towards the middle
        case 2:
            return -(speed * (1.0f - timer));  // past it, slowing to the other end
        case 3:
            return timer * speed;  // and home again
        default:
            return 0.0f;
    }
}

void Pendulum::FixedUpdate() {
    timer += Time::fixedDeltaTime;
    // Strictly past one second: a step landing on 1.0 stays in this quarter one step more.
    if (timer > 1.0f) {
        phase = (phase + 1) % 4;
        timer = 0.0f;
    }
    transform().Rotate({0.0f, 0.0f, StepAngle(phase, timer, speed)});
}

void Pendulum::BuildCycle() const {
    const float step = std::max(Time::fixedDeltaTime, 1e-4f);
    if (!cycle_.empty() && cycleSpeed_ == speed && cycleStep_ == step) return;
    // A quarter runs from the step that starts it (timer 0) to the last step whose timer, added
    // up as FixedUpdate adds it, is not past 1.
    int steps = 1;
    for (float t = step; t <= 1.0f; t += step) ++steps;
    quarterSteps_ = steps;
    cycleSpeed_ = speed;
    cycleStep_ = step;
    cycle_.assign(std::size_t(4 * steps + 1), 0.0f);
    for (int k = 0; k < 4 * steps; ++k)
        cycle_[std::size_t(k + 1)] =
            cycle_[std::size_t(k)] + StepAngle(k / steps, float(k % steps) * step, speed);
}

float Pendulum::TurnAfter(float seconds) const {
    BuildCycle();
    const int cycle = 4 * quarterSteps_;
    // The step the swing is at now within the cycle, and the turn of the cycle's first m steps
    // (whole cycles add up to almost nothing, but exactly what the steps add up to).
    const long now = long(std::clamp(phase, 0, 3)) * quarterSteps_ +
                     std::clamp(long(std::lround(timer / cycleStep_)), 0L, long(quarterSteps_ - 1));
    auto turned = [&](long m) { return float(m / cycle) * cycle_.back() + cycle_[std::size_t(m % cycle)]; };
    const long ahead = std::max(0L, long(std::lround(seconds / cycleStep_)));
    return turned(now + 1 + ahead) - turned(now + 1);
}

const Pendulum::Pose& Pendulum::Now() const {
    if (pose_.changes != Transform::changes()) {
        pose_.pivot = transform().position();
        pose_.axis = transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        if (const GameObject* b = bob.get()) {
            pose_.bob = b->transform().position();
            pose_.bobRotation = b->transform().rotation();
        }
        pose_.changes = Transform::changes();
    }
    return pose_;
}

glm::vec3 Pendulum::BobAfter(float seconds) const {
    if (!bob) return transform().position();
    // The swing turns the bob about the object's z axis, through the pivot.
    const Pose& now = Now();
    return now.pivot + glm::angleAxis(glm::radians(TurnAfter(seconds)), now.axis) * (now.bob - now.pivot);
}

float Pendulum::GapAfter(float seconds, const glm::vec3& point) const {
    if (!bob) return 1e9f;
    // The bob's box turns with the swing.
    const Pose& now = Now();
    const glm::quat turn = glm::angleAxis(glm::radians(TurnAfter(seconds)), now.axis);
    const glm::vec3 centre = now.pivot + turn * (now.bob - now.pivot);
    const glm::vec3 local = glm::inverse(turn * now.bobRotation) * (point - centre);
    const glm::vec3 half = 0.5f * bobSize;
    return glm::length(local - glm::clamp(local, -half, half));
}

glm::vec3 Pendulum::crossing() const {
    const GameObject* b = bob.get();
    return b ? b->transform().position() : transform().position();
}

bool Pendulum::ClearAt(float seconds, const glm::vec3& point, float radius) const {
    return !bob || GapAfter(seconds, point) > radius;
}

}  // namespace ks
