// Camera math against a camera whose answers are known by hand; none of it needs a GL context.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ks {
namespace {

class RenderCamera : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        Screen::width = Screen::kReferenceWidth;
        Screen::height = Screen::kReferenceHeight;
    }
    Camera& MakeCamera(const char* name = "Cam") {
        GameObject& g = GameObject::Create(name);
        Camera& c = g.AddComponent<Camera>();
        c.fieldOfView = 90.0f;
        c.nearClipPlane = 0.5f;
        return c;
    }
    Engine engine;
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(RenderCamera, ScreenPointToRayThroughCentreAndCorners) {
    Camera& cam = MakeCamera();  // at the origin looking down +Z, 90° vertical, 16:9
    const float a = 1280.0f / 720.0f;
    struct Case {
        glm::vec2 screen;
        glm::vec3 direction;  // before normalising: tan(45°) = 1 at the top edge
    } cases[] = {
        {{640, 360}, {0, 0, 1}},  {{0, 0}, {-a, -1, 1}},        // bottom-left: screen y grows upwards
        {{1280, 720}, {a, 1, 1}},                               // top-right
        {{1280, 0}, {a, -1, 1}},  {{960, 360}, {a / 2, 0, 1}},  // halfway to the right edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
        const Ray ray = cam.ScreenPointToRay(c.screen);
        const glm::vec3 d = glm::normalize(c.direction);
        ExpectNear(ray.direction, d);
        // The ray starts on the near plane.
        EXPECT_NEAR(ray.origin.z, 0.5f, 1e-4f);
        ExpectNear(ray.origin, d * (0.5f / d.z));
    }
}

TEST_F(RenderCamera, MovedAndTurnedCameraSeesItsTargetAtTheCentre) {
    Camera& cam = MakeCamera();
    cam.transform().SetPosition({3, 2, -5});
    const glm::vec3 target{-1, 0.5f, 4};
    cam.transform().LookAt(target);
    const glm::vec3 s = cam.WorldToScreenPoint(target);
    EXPECT_NEAR(s.x, 640.0f, 1e-2f);
    EXPECT_NEAR(s.y, 360.0f, 1e-2f);
    EXPECT_NEAR(s.z, glm::length(target - glm::vec3(3, 2, -5)), 1e-3f);
    // A point to the camera's right is right of centre, one above it is above.
    EXPECT_GT(cam.WorldToScreenPoint(target + cam.transform().right()).x, 640.0f);
    EXPECT_GT(cam.WorldToScreenPoint(target + cam.transform().up()).y, 360.0f);
    // Behind the camera: negative depth, whatever x and y come out.
    EXPECT_LT(cam.WorldToViewportPoint(glm::vec3(3, 2, -5) - cam.transform().forward()).z, 0.0f);
}

TEST_F(RenderCamera, ViewportRoundTripsThroughTheWorld) {
    Camera& cam = MakeCamera();
    cam.fieldOfView = 60.0f;
    cam.transform().SetPosition({1, 4, 2});
    cam.transform().SetEulerAngles({25, -140, 5});
    cam.rect = {0.25f, 0.1f, 0.5f, 0.8f};  // a part of the screen, so pixel and viewport differ
    for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(-3, 1, -6), glm::vec3(10, -2, -20)}) {
        const glm::vec3 vp = cam.WorldToViewportPoint(world);
        ASSERT_GT(vp.z, 0.0f);
        ExpectNear(cam.ViewportToWorldPoint(vp), world, 2e-3f);
        ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(world)), world, 2e-3f);
        ExpectNear(cam.ScreenToViewportPoint(cam.ViewportToScreenPoint(vp)), vp, 1e-4f);
    }
    // The viewport's corners are the rect's corners in pixels.
    ExpectNear(cam.ViewportToScreenPoint({0, 0, 1}), {320, 72, 1});
    ExpectNear(cam.ViewportToScreenPoint({1, 1, 1}), {960, 648, 1});
}

TEST_F(RenderCamera, MainIsTheTaggedEnabledCameraAndDrawOrderFollowsDepth) {
    Camera& front = MakeCamera("Front");
    front.depth = 5;
    Camera& back = MakeCamera("Back");
    back.depth = -1;
    Camera& tagged = MakeCamera("Tagged");
    tagged.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&back, &tagged, &front}));

    tagged.gameObject().SetActive(false);
    back.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&front}));

    Object::Destroy(front.gameObject());
    engine.Step(1.0 / 60);
    EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
}  // namespace ks
