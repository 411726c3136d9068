#include "content/EngineTestScene.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ks::content {
namespace {

// Turns its object at a steady rate and says once a second that the loop is alive.
class Spinner : public Component {
public:
    float degreesPerSecond = 45.0f;

    void Start() override { StartSequence(Heartbeat()); }
    void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::deltaTime, 0.0f}); }

private:
    Sequence Heartbeat() {
        for (int second = 1;; ++second) {
            co_await WaitForSeconds{1.0};
            Log::Info("Engine Test: {} s, frame {}", second, Time::frameCount);
        }
    }
};

}  // namespace

void RegisterEngineTestScene(Engine& engine) {
    engine.RegisterScene(kEngineTestScene, [](Scene& scene) {
        GameObject& model = scene.CreateObject("Model");
        model.AddComponent<Spinner>();
    });
}

}  // namespace ks::content
