// Draws sprites through a real GL context and reads the pixels back: a particle takes the scene's
// fog and nothing else, and a blob shadow darkens the whole of its disc and nothing past it. No
// context means these tests fail.
#include "GlWindowTest.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ks {
namespace {

class SpriteGlPixels : public GlWindowTest {
  protected:
    void SetUp() override {
        camera = &AttachWindowWithCamera();
        look = &GameObject::Create("Look").AddComponent<RenderSettings>();
    }

    // The red, green and blue at a world point.
    glm::ivec3 AtWorld(glm::vec3 p) {
        const PixelImage image = renderer->Capture();
        const glm::vec3 s = camera->WorldToScreenPoint(p);
        const std::size_t i = (std::size_t(image.height - 1 - int(s.y)) * image.width + std::size_t(s.x)) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }

    Camera* camera = nullptr;
    RenderSettings* look = nullptr;
};

TEST_F(SpriteGlPixels, AParticleShowsItsOwnColourWithoutFogAndTheFogsUnderEither) {
    look->fogColor = {1, 0, 1};
    look->fogStartDistance = 0.0f;
    look->fogEndDistance = 1.0f;  // the particle 5 m away is wholly in the fog
    look->fogDensity = 100.0f;
    GameObject& dust = GameObject::Create("Dust");
    dust.transform().SetPosition({0, 0, 5});
    auto& ps = dust.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.emissionRate = 0.0f;
    ps.startVelocity = ps.gravity = glm::vec3(0.0f);
    ps.lifetime = 1000.0f;
    ps.startSize = ps.endSize = 1.0f;
    ps.startColor = ps.endColor = {0.2f, 0.4f, 0.6f, 1.0f};
    ps.Emit(1);
    const struct {
        RenderSettings::FogMode mode;
        glm::ivec3 expected;
    } cases[] = {
        {RenderSettings::FogMode::Off, {51, 102, 153}},
        {RenderSettings::FogMode::Linear, {255, 0, 255}},
        {RenderSettings::FogMode::Exponential, {255, 0, 255}},
        {RenderSettings::FogMode::Off, {51, 102, 153}},  // and back: each mode its own program
    };
    for (const auto& c : cases) {
        look->fogMode = c.mode;
        EXPECT_EQ(AtWorld({0, 0, 5}), c.expected) << "fog " << int(c.mode);
    }
}

TEST_F(SpriteGlPixels, ABlobShadowDarkensItsWholeDiscInAnyFogAndNothingPastIt) {
    camera->transform().SetPosition({0, 6, 0});
    camera->transform().LookAt({0, 0, 0}, {0, 0, 1});
    auto white = Material::Create({1, 1, 1, 1});
    white->lit = false;
    white->fog = false;
    GameObject& floor = GameObject::Create("Floor");
    floor.transform().SetPosition({0, -0.01f, 0});
    floor.AddComponent<MeshRenderer>(Mesh::Box({20, 0.02f, 20}), white).castShadows = false;
    // A caster that draws nothing: its shadow alone, 2 m across, 0.4 m up.
    GameObject& caster = GameObject::Create("Caster");
    caster.AddComponent<MeshRenderer>().shadowArea = Bounds{{-1, 0.4f, -1}, {1, 0.6f, 1}};
    const float radius = 1.15f;  // the shadow's, for a caster 1 m from its centre to its side
    // A white fog so thick that a fogged shadow would not show at all.
    look->fogColor = {1, 1, 1};
    look->fogDensity = 100.0f;
    for (auto mode : {RenderSettings::FogMode::Off, RenderSettings::FogMode::Exponential}) {
        look->fogMode = mode;
        EXPECT_LT(AtWorld({0, 0, 0}).g, 200) << "fog " << int(mode);
        // Out to the soft edge in every direction (across an edge or a corner of what covers it).
        for (float degrees : {0.0f, 22.5f, 45.0f, 100.0f}) {
            const float a = glm::radians(degrees);
            const glm::vec3 dir{std::cos(a), 0.0f, std::sin(a)};
            EXPECT_LT(AtWorld(dir * (0.9f * radius)).g, 255) << degrees << " degrees, fog " << int(mode);
            EXPECT_EQ(AtWorld(dir * (1.05f * radius)), glm::ivec3(255))
                << degrees << " degrees, fog " << int(mode);
        }
    }
}

}  // namespace
}  // namespace ks
