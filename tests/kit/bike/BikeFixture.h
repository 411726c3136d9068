// A headless physics world with ground, and bikes shaped like the content's models (a model child
// with wheel collider boxes) made rideable the way a scene builder does it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/bike/BikeController.h"

namespace ks::kit::test {

inline constexpr double kFrame = 1.0 / 60.0;

class BikeWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        Time::timeScale = 1.0f;
        engine.AddModule<PhysicsWorld>();
    }

    // A static box, `size` full edges, rotated by Euler degrees.
    GameObject& Block(const char* name, glm::vec3 centre, glm::vec3 size, glm::vec3 euler = glm::vec3(0.0f)) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition(centre);
        g.transform().SetEulerAngles(euler);
        g.AddComponent<BoxCollider>(size);
        return g;
    }

    // Ground 200 m wide from z = -50 for `length` metres, its height a function of z (the way levels
    // are built: Bullet's ray casts against huge boxes are not precise enough for wheels).
    void Ground(float length = 4000.0f, const std::function<float(float)>& height = nullptr,
                float cell = 0.5f) {
        const int countZ = int(length / cell) + 1;
        std::vector<float> h(std::size_t(3 * countZ), 0.0f);
        for (int z = 0; z < countZ; ++z)
            for (int x = 0; x < 3; ++x) h[std::size_t(z * 3 + x)] = height ? height(-50.0f + z * cell) : 0.0f;
        GameObject& g = GameObject::Create("Ground");
        g.transform().SetPosition({-100.0f, 0.0f, -50.0f});
        g.AddComponent<HeightFieldCollider>(3, countZ, std::move(h), glm::vec2(100.0f, cell));
    }

    // With `wheels`, the model also has drawn wheels at its axles, the front one a level down (under a
    // fork) as a model may nest it.
    BikeController& Bike(const BikeStats& stats = {}, glm::vec3 at = glm::vec3(0.0f),
                         const char* tag = nullptr, bool wheels = false) {
        GameObject& root = GameObject::Create("Bike");
        if (tag) root.SetTag(tag);
        root.transform().SetPosition(at);
        GameObject& model = root.AddChild("Model");
        GameObject& front = model.AddChild("FrontWheelCollider");
        front.transform().SetLocalPosition({0.0f, 0.34f, 0.74f});
        front.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.68f, 0.68f));
        GameObject& rear = model.AddChild("RearWheelCollider");
        rear.transform().SetLocalPosition({0.0f, 0.33f, -0.74f});
        rear.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.66f, 0.66f));
        model.AddChild("BodyCollider").AddComponent<BoxCollider>(glm::vec3(0.4f, 0.6f, 1.0f));
        if (wheels) {
            model.AddChild("Fork").AddChild("FrontWheel").transform().SetLocalPosition({0.0f, 0.34f, 0.74f});
            model.AddChild("RearWheel").transform().SetLocalPosition({0.0f, 0.33f, -0.74f});
        }
        return MakeRideable(root, model, stats);
    }

    void Run(double seconds) { engine.RunFor(seconds); }
    // Steps frames until `done` holds or `limit` seconds pass; returns the time taken.
    double RunUntil(const std::function<bool()>& done, double limit) {
        double t = 0.0;
        while (t < limit && !done()) {
            engine.Step(kFrame);
            t += kFrame;
        }
        return t;
    }

    static float TiltDeg(const BikeController& b) {
        return glm::degrees(
            std::acos(std::clamp(glm::dot(b.transform().up(), glm::vec3(0, 1, 0)), -1.0f, 1.0f)));
    }
    // Roll only: how far the bike's right axis is off level.
    static float RollDeg(const BikeController& b) {
        return glm::degrees(std::asin(std::clamp(b.transform().right().y, -1.0f, 1.0f)));
    }

    Engine engine;
};

}  // namespace ks::kit::test
