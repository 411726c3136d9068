// A test that draws through a real GL context: SDL's offscreen driver (EGL and Mesa, no X server),
// one window for the suite at the level that draws exact colours (no multisampling, full scale),
// and each test's engine drawing into it. No context means these tests fail.
#pragma once

#include "engine/app/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ks {

class GlWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Log::Init({.console = false});
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        QualitySettings::SetQualityLevel(1);
        window = new WindowBackend(WindowOptions{});
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    // Hands the window this test's engine, which draws through it from then on.
    void AttachWindow() {
        window->Attach(engine);
        renderer = engine.GetModule<Renderer>();
    }
    // The window attached and one camera looking through it at a black background.
    Camera& AttachWindowWithCamera() {
        AttachWindow();
        Camera& cam = GameObject::Create("Cam").AddComponent<Camera>();
        cam.clearFlags = Camera::ClearFlags::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        return cam;
    }

    static inline WindowBackend* window = nullptr;
    Engine engine;
    Renderer* renderer = nullptr;
};

}  // namespace ks
