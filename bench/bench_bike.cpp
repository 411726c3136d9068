// One fixed step of six ridden bikes circling on a flat height field: the wheels' ray casts, the
// bike logic and the physics step together, as a race pays for them 50 times a second. And the
// chase camera's frame behind one of them, with the view clear or a rival right behind.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/bike/BikeController.h"
#include "kit/bike/ChaseCamera.h"
#include "kit/race/OvalCourse.h"
#include "support/Viewer.h"

namespace {

using namespace ks;

// A bike shaped like the content's models (the race tests' bare bike), made rideable, at `at`.
kit::BikeController& Bike(const std::string& name, glm::vec3 at) {
    GameObject& root = GameObject::Create(name);
    root.transform().SetPosition(at);
    return kit::test::RideableTestBike(root);
}

void FlatGround(int n, float cell) {
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({-0.5f * (n - 1) * cell, 0.0f, -0.5f * (n - 1) * cell});
    ground.AddComponent<HeightFieldCollider>(n, n, std::vector<float>(std::size_t(n * n), 0.0f),
                                             glm::vec2(cell));
}

void BM_SixBikesFixedStep(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    engine.AddModule<PhysicsWorld>();

    FlatGround(129, 4.0f);
    std::vector<kit::BikeController*> bikes;
    for (int i = 0; i < 6; ++i) {
        kit::BikeController& bike = Bike("Bike" + std::to_string(i), {-50.0f + 20.0f * float(i), 0.0f, 0.0f});
        bike.control.throttle = 0.5f;
        bike.control.steer = i % 2 ? 0.6f : -0.6f;
        bikes.push_back(&bike);
    }
    engine.RunFor(2.0);  // started, settled and rolling

    for (auto _ : state) engine.Step(Time::fixedDeltaTime);
    state.counters["bikes"] = double(bikes.size());
}
BENCHMARK(BM_SixBikesFixedStep)->Unit(benchmark::kMicrosecond);

// The chase camera's frame: its sight lines, the scenery and ground rays and the springs. Arg 1
// puts a rival right behind the bike, so every sight line finds it.
void BM_ChaseCameraFrame(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    engine.AddModule<Viewer>();
    engine.AddModule<PhysicsWorld>();
    FlatGround(65, 4.0f);
    kit::BikeController& bike = Bike("Player", {0.0f, 0.0f, 0.0f});
    Bike("Rival", state.range(0) ? glm::vec3(0.0f, 0.0f, -2.5f) : glm::vec3(0.0f, 0.0f, 40.0f));
    auto& chase = GameObject::Create("Main Camera").AddComponent<kit::ChaseCamera>();
    chase.readLookBack = false;
    chase.target = Ref<kit::BikeController>(&bike);
    engine.RunFor(1.0);
    Time::deltaTime = 1.0f / 60.0f;
    for (auto _ : state) chase.LateUpdate();
    state.counters["rise"] = chase.rise();
}
BENCHMARK(BM_ChaseCameraFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
