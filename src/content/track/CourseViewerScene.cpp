// The course viewers: a preset course, a camera orbiting its start, and the draw calls logged
// once the first frames are drawn, to keep an eye on what a phone would have to draw.
#include "content/track/CourseViewerScene.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/track/CoursePresets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace ks::content {
namespace {

class OrbitCamera : public Component {
  public:
    glm::vec3 target{0.0f};
    float radius = 80.0f;
    float height = 45.0f;
    float degreesPerSecond = 4.0f;
    float angle = 200.0f;

    void LateUpdate() override {
        angle += degreesPerSecond * Time::deltaTime;
        const float a = glm::radians(angle);
        transform().SetPosition(target + glm::vec3(std::sin(a) * radius, height, std::cos(a) * radius));
        transform().LookAt(target);
        if (++frames_ == 30)
            if (auto* renderer = Engine::Current()->GetModule<Renderer>())
                Log::Info("Course viewer: {} draw calls, {} triangles", renderer->stats().drawCalls,
                          renderer->stats().triangles);
    }

  private:
    int frames_ = 0;
};

void Register(Engine& engine, const char* name, CourseDesc (*preset)()) {
    engine.RegisterScene(name, [preset](Scene& scene) {
        GameObject& world = scene.CreateObject("World");
        const Course course = BuildCourse(preset(), world);

        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        auto& camera = cameraObject.AddComponent<Camera>();
        camera.fieldOfView = 50.0f;
        camera.nearClipPlane = 0.5f;
        camera.farClipPlane = 1500.0f;
        auto& orbit = cameraObject.AddComponent<OrbitCamera>();
        // Circle a point a little up the road from the line, so the gantry and the grid both show.
        orbit.target = course.path ? course.path->PointAt(course.startDistance + 10.0f) : glm::vec3(0.0f);
        orbit.LateUpdate();
    });
}

}  // namespace

void RegisterCourseViewerScenes(Engine& engine) {
    Register(engine, kCourseViewerScene, &CircuitCourse);
    Register(engine, kCourseViewerSnowScene, &SnowCourse);
    Register(engine, kCourseViewerCityScene, &CityCourse);
}

}  // namespace ks::content
