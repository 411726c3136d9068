// The levels' content: a level object costs only its spawn point until it is switched on, then
// builds its course with the gates, the field's grid and its hazards; every course keeps clear of
// itself; and each environment resource lights a scene with the sky a level asks for.
#include <gtest/gtest.h>

#include <string>

#include "content/levels/LevelContent.h"
#include "content/levels/LevelCourses.h"
#include "content/track/Environments.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "play/GameManager.h"
#include "play/Pendulum.h"
#include "play/StoneFloat.h"

namespace ks::content {
namespace {

class LevelContentTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Init({.console = false}); }
    Engine engine;
};

// Where a rider starts, metres past the start line (negative behind it).
float FromLine(const LevelSite& site, float distance) {
    const kit::RacePath& path = *site.course.path;
    return path.closed() ? path.Delta(site.course.startDistance, distance)
                         : distance - site.course.startDistance;
}

// Where a gate stands along the race: on a loop the finish at the line is a lap on.
float GateAt(const LevelSite& site, float distance) {
    const kit::RacePath& path = *site.course.path;
    if (!path.closed()) return distance - site.course.startDistance;
    const float d = path.Wrap(distance - site.course.startDistance);
    return d < 1.0f ? d + path.length() : d;
}

TEST_F(LevelContentTest, ALevelObjectHoldsOnlyItsSpawnPointUntilSwitchedOn) {
    GameObject& parent = GameObject::Create("Levels");
    int builds = 0;
    for (int n = 0; n < kLevelCount; ++n)
        CreateLevelObject(parent, n, Environment::Grass, [&](LevelSite&) { ++builds; });
    ASSERT_EQ(parent.children().size(), std::size_t(kLevelCount));
    for (const auto& level : parent.children()) {
        EXPECT_FALSE(level->activeSelf());
        ASSERT_EQ(level->children().size(), 1u) << level->name();
        EXPECT_EQ(level->children().front()->name(), "SpawnPoint");
    }
    GameObject* kept = parent.FindChild("Level3");
    ASSERT_NE(kept, nullptr);
    kept->SetActive(true);
    EXPECT_EQ(builds, 1);
    EXPECT_NE(kept->FindChild("Course"), nullptr);
    kept->SetActive(false);
    kept->SetActive(true);
    EXPECT_EQ(builds, 1);  // built once
}

TEST_F(LevelContentTest, EachLevelBuildsItsGatesGridAndHazardsInRaceOrder) {
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelPlan& plan = LevelPlans()[std::size_t(n)];
        GameObject& parent = GameObject::Create("Levels" + std::to_string(n));
        LevelSite site;
        GameObject& level = CreateLevelObject(parent, n, Environment::Snow, [&](LevelSite& s) { site = s; });
        const glm::vec3 spawn = level.FindChild("SpawnPoint")->transform().position();
        const glm::vec3 facing = level.FindChild("SpawnPoint")->transform().forward();
        level.SetActive(true);
        ASSERT_TRUE(site.course.path) << n;
        const kit::RacePath& path = *site.course.path;

        // Each gate: named, under the level, a trigger collider across the road and nothing else.
        for (auto [gate, name] : {std::pair{site.finishGate, "FinishGate"},
                                  std::pair{site.preGate, "PreGate"}, std::pair{site.fireGate, "FireGate"}}) {
            ASSERT_NE(gate, nullptr) << n << " " << name;
            EXPECT_EQ(gate->name(), name);
            EXPECT_EQ(gate->parent(), &level);
            ASSERT_EQ(gate->components().size(), 1u) << n << " " << name;
            auto* trigger = gate->GetComponent<BoxCollider>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_TRUE(trigger->isTrigger());
            EXPECT_GT(trigger->size().x, path.width());
        }
        const auto at = [&](GameObject* g) {
            return GateAt(site, path.Project(g->transform().position()).distance);
        };
        EXPECT_LT(at(site.preGate), at(site.fireGate)) << n;
        EXPECT_LT(at(site.fireGate), at(site.finishGate)) << n;
        ASSERT_NE(site.fireParticle, nullptr);
        ASSERT_NE(site.sparks, nullptr);
        EXPECT_FALSE(site.fireParticle->activeSelf());
        EXPECT_FALSE(site.sparks->activeSelf());

        // The field on the road, facing along it; the player behind them all, or on a two-pass
        // gate behind the gate with every opponent beyond it.
        ASSERT_EQ(site.opponentGrid.size(), std::size_t(plan.opponents)) << n;
        const float player = FromLine(site, path.Project(spawn).distance);
        EXPECT_GT(glm::dot(facing, path.TangentAt(path.Project(spawn).distance)), 0.95f) << n;
        for (const GridSlot& slot : site.opponentGrid) {
            const auto proj = path.Project(slot.position);
            EXPECT_LT(std::abs(proj.lateral), path.width() * 0.5f) << n;
            const float opponent = FromLine(site, proj.distance);
            EXPECT_GT(opponent, player + 2.0f) << n;
            if (plan.twoPassGate) {
                EXPECT_GT(opponent, 0.0f) << n;  // past the gate
                EXPECT_LT(player, 0.0f) << n;    // the player passes it once at the start
            }
        }
        // Hazards: pendulums hang over the road, stones float in their band beside it.
        for (GameObject* p : site.pendulums) {
            ASSERT_NE(p->GetComponentInChildren<Pendulum>(), nullptr);
            EXPECT_LT(std::abs(path.Project(p->transform().position()).lateral), 0.5f) << n;
        }
        for (GameObject* s : site.stones) {
            ASSERT_NE(s->GetComponent<StoneFloat>(), nullptr);
            EXPECT_NE(s->GetComponentInChildren<Light>(), nullptr);
            EXPECT_GT(std::abs(path.Project(s->transform().position()).lateral),
                      path.width() * 0.5f + kKerbWidth);
        }
        const LevelDesign design = LevelDesignOf(n, Environment::Snow);
        EXPECT_EQ(site.pendulums.size(), design.pendulums.size());
        EXPECT_EQ(site.stones.size(), design.stones.size() * 3);
        Object::Destroy(parent);
        engine.Step(1.0 / 60);
    }
}

// A rider the pendulum's bob catches is thrown aside and slowed, and rides on.
TEST_F(LevelContentTest, APendulumKnocksARiderItCatchesAside) {
    GameObject& parent = GameObject::Create("Levels");
    LevelSite site;
    CreateLevelObject(parent, 4, Environment::Grass, [&](LevelSite& s) { site = s; }).SetActive(true);
    ASSERT_FALSE(site.pendulums.empty());
    GameObject* bob = site.pendulums.front()->FindChild("Swing/Bob");
    ASSERT_NE(bob, nullptr);
    const kit::RacePath& path = *site.course.path;
    const glm::vec3 along = path.TangentAt(path.Project(bob->transform().position()).distance);
    // A body riding into the bob along the road, gravity off so only the knock moves it aside.
    auto& rider = GameObject::Create("Rider");
    rider.transform().SetPosition(bob->transform().position() - along * 3.0f);
    rider.AddComponent<SphereCollider>(0.6f);
    auto& body = rider.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(200.0f);
    body.SetVelocity(along * 20.0f);
    for (int i = 0; i < 12; ++i) engine.Step(0.02);
    const glm::vec3 v = body.velocity();
    EXPECT_GT(glm::length(v - along * glm::dot(v, along)), 1.5f);  // thrown across the road
    EXPECT_LT(glm::dot(v, along), 16.0f);                          // and slowed
    EXPECT_GT(glm::dot(v, along), 8.0f);                           // but still riding on
}

// No stretch of road comes near another: a rider never sees a second road across the verge.
TEST(LevelCourses, EveryCourseKeepsClearOfItself) {
    for (int n = 0; n < kLevelCount; ++n) {
        const Course course = LayOutCourse(LevelDesignOf(n, Environment::Grass).course);
        ASSERT_TRUE(course.path && !course.path->empty()) << n;
        const kit::RacePath& path = *course.path;
        EXPECT_GT(path.length(), 700.0f) << n;
        EXPECT_LT(path.length(), 2600.0f) << n;
        const auto& s = path.samples();
        float nearest = 1e9f;
        for (std::size_t i = 0; i < s.size(); i += 2)
            for (std::size_t j = i + 1; j < s.size(); j += 2) {
                float apart = s[j].distance - s[i].distance;
                if (path.closed()) apart = std::min(apart, path.length() - apart);
                if (apart < 120.0f) continue;  // the same stretch of road
                nearest = std::min(nearest, glm::length(glm::vec2(s[i].point.x - s[j].point.x,
                                                                  s[i].point.z - s[j].point.z)));
            }
        EXPECT_GT(nearest, 40.0f) << "level " << n;
    }
}

TEST_F(LevelContentTest, EachEnvironmentLightsTheSceneWithTheSkyALevelAsksFor) {
    RegisterEnvironments();
    for (int mode = 0; mode < 3; ++mode) {
        // The resource the play scene's controller places: the scene's settings and a sun.
        auto prefab = Resources::Load<EnvironmentPrefab>("Environments/env" + std::to_string(mode));
        ASSERT_TRUE(prefab && prefab->build) << mode;
        GameObject& root = GameObject::Create("env" + std::to_string(mode));
        prefab->build(root);
        GameObject* settingsObject = engine.activeScene().Find("RenderSettings");
        ASSERT_NE(settingsObject, nullptr) << mode;
        auto* settings = settingsObject->GetComponent<RenderSettings>();
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(root.GetComponentInChildren<Light>(), nullptr);

        // The play scene's two steps: the level's sky, then that sky's weather, which brings its fog.
        const EnvironmentResource& look = EnvironmentOf(static_cast<Environment>(mode));
        ASSERT_GE(look.skies.size(), std::size_t(kSkiesPerEnvironment));
        const std::vector<GameObject*> weather = look.AddWeather(engine.activeScene());
        ASSERT_EQ(weather.size(), look.skies.size());
        for (GameObject* w : weather) EXPECT_FALSE(w->activeSelf());
        settings->skybox = look.Skybox(1);
        weather[1]->SetActive(true);
        EXPECT_EQ(settings->fogColor, look.skies[1].horizon) << mode;
        EXPECT_FLOAT_EQ(settings->fogEndDistance, look.skies[1].fogEnd);
        EXPECT_FALSE(weather[0]->activeSelf());
        Object::Destroy(root);
        Object::Destroy(*settingsObject);
        Object::Destroy(*engine.activeScene().Find("Weather"));
        engine.Step(1.0 / 60);
    }
    EXPECT_EQ(Resources::Load<EnvironmentPrefab>("Environments/env3"), nullptr);
    EXPECT_NE(EnvironmentOf(Environment::Grass).skies[0].horizon,
              EnvironmentOf(Environment::Snow).skies[0].horizon);

    // All at once, as the developer scenes do; a sky out of range takes the first.
    EnvironmentInstance world = EnvironmentOf(Environment::City).Instantiate(engine.activeScene());
    world.UseSky(7);
    EXPECT_TRUE(world.particles[0]->activeSelf());
    EXPECT_EQ(world.settings->fogColor, EnvironmentOf(Environment::City).skies[0].horizon);
}

}  // namespace
}  // namespace ks::content
