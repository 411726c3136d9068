// One physics step of a race: six 200 kg bikes (a frame and two wheels each) driven over a
// 256x256 height field, among 30 static props and 10 trigger volumes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace ks;

class Counter : public Component {
  public:
    int entries = 0;
    void OnTriggerEnter(Collider&) override { ++entries; }
};

void BM_PhysicsStep(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    PhysicsWorld& world = engine.AddModule<PhysicsWorld>();

    const int n = 256;
    const float cell = 2.0f;
    std::vector<float> heights(n * n);
    // Stored row by row along x: the sample at x = 3, z = 2 goes to 2 * 256 + 3 = 515. The waves
    // stay within 2 of zero height.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) heights[z * n + x] = 2.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
    GameObject& ground = GameObject::Create("Ground");
    // 256 samples have 255 cells between them, so the field is 510 across and a shift of -255 on x
    // and z centres it on the origin.
    ground.transform().SetPosition({-0.5f * (n - 1) * cell, 0.0f, -0.5f * (n - 1) * cell});
    ground.AddComponent<HeightFieldCollider>(n, n, heights, glm::vec2(cell));

    for (int i = 0; i < 30; ++i) {
        GameObject& prop = GameObject::Create("Prop" + std::to_string(i));
        prop.transform().SetPosition({-60.0f + 4.0f * i, 1.0f, (i % 2 ? 8.0f : -8.0f)});
        prop.AddComponent<BoxCollider>(glm::vec3(1.0f, 2.0f, 1.0f));
    }
    std::vector<Counter*> counters;
    for (int i = 0; i < 10; ++i) {
        GameObject& gate = GameObject::Create("Gate" + std::to_string(i));
        // Gates stand across x = 0 from z = -40 to z = 140, so bikes starting at z = -50 and
        // driven along +z meet them in turn.
        gate.transform().SetPosition({0.0f, 2.0f, -40.0f + 20.0f * i});
        gate.AddComponent<BoxCollider>(glm::vec3(30.0f, 6.0f, 1.0f)).SetTrigger(true);
        counters.push_back(&gate.AddComponent<Counter>());
    }

    std::vector<Rigidbody*> bikes;
    // Puts a bike back at its start, above the highest ground, so it drops onto the field. Both
    // velocities are cleared because a moved body would otherwise carry its old speed and spin
    // into the next run.
    auto place = [&](int i) {
        Transform& t = bikes[i]->transform();
        t.SetPosition({-10.0f + 4.0f * i, 4.0f, -50.0f});
        t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        bikes[i]->SetVelocity({0.0f, 0.0f, 0.0f});
        bikes[i]->SetAngularVelocity({0.0f, 0.0f, 0.0f});
    };
    for (int i = 0; i < 6; ++i) {
        GameObject& bike = GameObject::Create("Bike" + std::to_string(i));
        bike.SetTag("Opponent");
        Rigidbody& rb = bike.AddComponent<Rigidbody>();
        rb.SetMass(200.0f);
        rb.SetCenterOfMass({0.0f, -0.2f, 0.0f});
        rb.SetConstraints(kFreezeRotationZ);
        bike.AddComponent<BoxCollider>(glm::vec3(0.4f, 0.6f, 1.4f));
        // The wheels get colliders but no Rigidbody of their own.
        for (float z : {0.75f, -0.75f}) {
            GameObject& wheel = bike.AddChild(z > 0 ? "Front" : "Rear");
            wheel.transform().SetLocalPosition({0.0f, -0.35f, z});
            wheel.AddComponent<SphereCollider>(0.33f);
        }
        bikes.push_back(&rb);
        // Only after the push_back, since place looks the body up by its index in bikes.
        place(i);
    }

    int step = 0;
    for (auto _ : state) {
        // Pushed along each bike's own forward axis before every step: 1500 on 200 kg is 7.5 m/s²
        // before any resistance.
        for (Rigidbody* rb : bikes) rb->AddRelativeForce({0.0f, 0.0f, 1500.0f});
        // The world is stepped directly, so the rest of an engine frame is not in the figure.
        world.FixedStep(0.02f);
        // Back to the start line before they ride off the terrain, so every step is a busy one.
        if (++step % 400 == 0)
            for (int i = 0; i < 6; ++i) place(i);
    }
    int entries = 0;
    for (Counter* c : counters) entries += c->entries;
    // A total over the whole run, so it grows with the iteration count.
    state.counters["trigger_entries"] = entries;
    state.counters["objects"] = world.objectCount();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// A camera ray against the same kind of scene, as the garage and the drive script cast it.
void BM_Raycast(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    PhysicsWorld& world = engine.AddModule<PhysicsWorld>();
    for (int i = 0; i < 40; ++i) {
        GameObject& prop = GameObject::Create("Prop" + std::to_string(i));
        prop.transform().SetPosition({-80.0f + 4.0f * i, 1.0f, 10.0f});
        prop.AddComponent<BoxCollider>(glm::vec3(1.0f, 2.0f, 1.0f));
    }
    // No step runs in this benchmark, so the world is synced with the new props before the first
    // ray.
    world.Sync();
    float x = -80.0f;
    for (auto _ : state) {
        auto hit = world.Raycast({{x, 1.0f, -10.0f}, {0.0f, 0.0f, 1.0f}}, 100.0f, ~0, false);
        benchmark::DoNotOptimize(hit);
        // Sweeps the ray's start along the row of props, about 434 rays a pass. The props stand 4
        // apart, so some rays strike one and others go through a gap.
        x = x > 80.0f ? -80.0f : x + 0.37f;
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace
