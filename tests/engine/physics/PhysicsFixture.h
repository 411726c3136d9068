// A headless engine with a physics world, and small builders for the bodies the tests throw around.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace ks::test {

struct LogQuiet {
    LogQuiet() { Log::Init({.console = false}); }
};

class PhysicsFixture : public ::testing::Test, protected LogQuiet {
  protected:
    Engine engine;
    PhysicsWorld& world = engine.AddModule<PhysicsWorld>();

    // One fixed step per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(Time::fixedDeltaTime);
    }

    GameObject& StaticBox(const std::string& name, glm::vec3 position, glm::vec3 size) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition(position);
        g.AddComponent<BoxCollider>(size);
        return g;
    }
    // A body moved by its Transform, as a test can place it exactly.
    GameObject& KinematicBall(const std::string& name, const std::string& tag, glm::vec3 position) {
        GameObject& g = GameObject::Create(name);
        g.SetTag(tag);
        g.transform().SetPosition(position);
        g.AddComponent<Rigidbody>().SetKinematic(true);
        g.AddComponent<SphereCollider>(0.5f);
        return g;
    }
    GameObject& DynamicBall(const std::string& name, glm::vec3 position, float mass = 1.0f) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition(position);
        g.AddComponent<Rigidbody>().SetMass(mass);
        g.AddComponent<SphereCollider>(0.5f);
        return g;
    }
};

}  // namespace ks::test
