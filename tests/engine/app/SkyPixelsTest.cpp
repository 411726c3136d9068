// Draws the sky through a real GL context (SDL's offscreen driver) and checks every few pixels
// against the sky's own formula worked out on the CPU for that pixel's view ray: the gradient
// through top, horizon and bottom colours, the sun's glow and its disc. The sky is drawn in two
// pieces (the whole screen, and the small rectangle that holds the disc), so the views cover their
// seam as well as the horizon across the screen, the sky near the zenith and the sun at an edge.
#include "GlWindowTest.h"
#include "engine/app/WindowBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ks {
namespace {

class SkyPixels : public GlWindowTest {
  protected:
    void SetUp() override {
        AttachWindow();
        camera = &GameObject::Create("Cam").AddComponent<Camera>();
        camera->clearFlags = Camera::ClearFlags::Skybox;
        settings = &GameObject::Create("Sky").AddComponent<RenderSettings>();
        settings->skybox = std::make_shared<SkyMaterial>(sky);
    }

    // The colour the sky has along `dir` (unit length), in 0..255.
    glm::vec3 Expected(glm::vec3 dir) const {
        const float h = dir.y;
        glm::vec3 c = glm::mix(sky.horizonColor, h >= 0 ? sky.topColor : sky.bottomColor,
                               1.0f - std::pow(1.0f - std::abs(h), sky.exponent));
        if (sky.sun) {
            const float cosA = glm::dot(dir, glm::normalize(sky.sunDirection));
            c += sky.sunColor * 0.35f * std::pow(std::max(cosA, 0.0f), 48.0f);
            const float a = std::acos(std::clamp(cosA, -1.0f, 1.0f));
            if (sky.sunSize > 0)
                c = glm::mix(c, sky.sunColor, glm::smoothstep(sky.sunSize, sky.sunSize * 0.85f, a));
        }
        return glm::clamp(c, 0.0f, 1.0f) * 255.0f;
    }

    // Draws a frame looking along `forward` and returns the largest difference from Expected of
    // any channel of every fourth pixel each way; `where` says which pixel that was.
    float WorstDifference(glm::vec3 forward, std::string& where) {
        camera->transform().SetPosition({0, 2, 0});
        camera->transform().LookAt(glm::vec3(0, 2, 0) + forward);
        engine.Step(1.0 / 60);
        const PixelImage image = renderer->Capture();
        float worst = 0;
        for (int y = 0; y < image.height; y += 4)
            for (int x = 0; x < image.width; x += 4) {
                const Ray ray = camera->ScreenPointToRay({x + 0.5f, image.height - 1 - y + 0.5f});
                const glm::vec3 want = Expected(ray.direction);
                const std::size_t i = (std::size_t(y) * image.width + x) * 4;
                for (int k = 0; k < 3; ++k) {
                    const float d = std::abs(image.rgba[i + k] - want[k]);
                    if (d > worst) {
                        worst = d;
                        where = std::to_string(x) + "," + std::to_string(y);
                    }
                }
            }
        return worst;
    }

    SkyMaterial sky;
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
};

TEST_F(SkyPixels, EveryPixelIsTheSkysColourAlongItsViewRay) {
    const glm::vec3 sun = glm::normalize(sky.sunDirection);
    const glm::vec3 away = glm::normalize(glm::vec3(-sun.x, 0, -sun.z));
    const glm::vec3 side = glm::normalize(glm::cross(sun, glm::vec3(0, 1, 0)));
    struct View {
        const char* what;
        glm::vec3 forward;
    } views[] = {
        {"the horizon across the middle", away},
        {"up towards the zenith", glm::normalize(away + glm::vec3(0, 4, 0))},
        {"down, the horizon near the top", glm::normalize(away - glm::vec3(0, 0.8f, 0))},
        {"the sun in the middle", sun},
        {"the sun at a side edge", glm::normalize(sun + side * 1.02f)},  // 45.6 degrees off
    };
    // A half exponent (the default), a whole one and one that is neither: each its own program.
    for (const float exponent : {1.5f, 4.0f, 2.3f}) {
        sky.exponent = exponent;
        *settings->skybox = sky;
        for (const auto& v : views) {
            std::string where;
            EXPECT_LE(WorstDifference(v.forward, where), 2.0f)
                << v.what << ", exponent " << exponent << ", worst at " << where;
        }
    }
}

TEST_F(SkyPixels, ASunWithoutADiscShowsItsGlowAndNoSunShowsNeither) {
    const glm::vec3 sun = glm::normalize(sky.sunDirection);
    for (const bool withSun : {true, false}) {
        sky.sun = withSun;
        sky.sunSize = 0.0f;
        *settings->skybox = sky;
        std::string where;
        EXPECT_LE(WorstDifference(sun, where), 2.0f)
            << (withSun ? "glow alone" : "no sun") << ", worst at " << where;
    }
}

}  // namespace
}  // namespace ks
