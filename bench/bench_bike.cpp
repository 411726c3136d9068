// One fixed step of six ridden bikes circling on a flat height field: the wheels' ray casts, the
// bike logic and the physics step together, as a race pays for them 50 times a second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/bike/BikeController.h"

namespace {

using namespace ks;

void BM_SixBikesFixedStep(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    engine.AddModule<PhysicsWorld>();

    const int n = 129;
    const float cell = 4.0f;
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({-0.5f * (n - 1) * cell, 0.0f, -0.5f * (n - 1) * cell});
    ground.AddComponent<HeightFieldCollider>(n, n, std::vector<float>(std::size_t(n * n), 0.0f),
                                             glm::vec2(cell));

    std::vector<kit::BikeController*> bikes;
    for (int i = 0; i < 6; ++i) {
        GameObject& root = GameObject::Create("Bike" + std::to_string(i));
        root.transform().SetPosition({-50.0f + 20.0f * float(i), 0.0f, 0.0f});
        GameObject& model = root.AddChild("Model");
        GameObject& front = model.AddChild("FrontWheelCollider");
        front.transform().SetLocalPosition({0.0f, 0.34f, 0.74f});
        front.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.68f, 0.68f));
        GameObject& rear = model.AddChild("RearWheelCollider");
        rear.transform().SetLocalPosition({0.0f, 0.33f, -0.74f});
        rear.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.66f, 0.66f));
        kit::BikeController& bike = kit::MakeRideable(root, model, {});
        bike.control.throttle = 0.5f;
        bike.control.steer = i % 2 ? 0.6f : -0.6f;
        bikes.push_back(&bike);
    }
    engine.RunFor(2.0);  // started, settled and rolling

    for (auto _ : state) engine.Step(Time::fixedDeltaTime);
    state.counters["bikes"] = double(bikes.size());
}
BENCHMARK(BM_SixBikesFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
