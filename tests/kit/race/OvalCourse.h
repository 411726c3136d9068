// The 400 m test oval the race tests share: two 100 m straights up +Z and back, joined by half
// circles of 31.8 m radius, so every bend is a right-hander and laps are easy to reckon.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RacePath.h"
#include "kit/race/rules/RaceRules.h"

namespace ks::kit::test {

inline std::shared_ptr<RacePath> OvalCourse(float width) {
    constexpr float r = 31.83f, pi = 3.14159265f;
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 10; ++i) pts.push_back({0, 0, i * 10.0f});
    for (int i = 1; i < 10; ++i)
        pts.push_back({r - r * std::cos(pi * i / 10.0f), 0, 100 + r * std::sin(pi * i / 10.0f)});
    for (int i = 10; i >= 0; --i) pts.push_back({2 * r, 0, i * 10.0f});
    for (int i = 1; i < 10; ++i)
        pts.push_back({r + r * std::cos(pi * i / 10.0f), 0, -r * std::sin(pi * i / 10.0f)});
    return std::make_shared<RacePath>(pts, width, true, 2.0f);
}

// Flat ground under the whole oval, 200 m by 400 m from (-100, 0, -100).
inline GameObject& FlatGround() {
    std::vector<float> h(3 * 401, 0.0f);
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({-100.0f, 0.0f, -100.0f});
    ground.AddComponent<HeightFieldCollider>(3, 401, std::move(h), glm::vec2(100.0f, 1.0f));
    return ground;
}

// A bike with nothing drawn: `model` under `root` carries the two wheel colliders the kit reads,
// and with `body` a collider for the rest of the bike as a real model has.
inline BikeController& RideableTestBike(GameObject& root, bool body = false) {
    GameObject& model = root.AddChild("Model");
    GameObject& front = model.AddChild("FrontWheelCollider");
    front.transform().SetLocalPosition({0.0f, 0.34f, 0.74f});
    front.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.68f, 0.68f));
    GameObject& rear = model.AddChild("RearWheelCollider");
    rear.transform().SetLocalPosition({0.0f, 0.33f, -0.74f});
    rear.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.66f, 0.66f));
    if (body) model.AddChild("BodyCollider").AddComponent<BoxCollider>(glm::vec3(0.4f, 0.6f, 1.0f));
    return MakeRideable(root, model, {});
}

// A race that nobody finishes at the line: only the test (or a trigger outside the director, as a
// level's finish gate is) finishes riders or ends it.
class GateRules : public RaceRules {
  public:
    void OnLine(RaceDirector&, Racer&) override {}
    bool Over(const RaceDirector&) const override { return false; }
};

}  // namespace ks::kit::test
