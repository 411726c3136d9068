// The bike gallery: two rows of five in a three-quarter side view, each with its kind name.
#include "content/BikeGalleryScene.h"
#include "content/SkyAndFog.h"

#include "content/models/Bikes.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Widgets.h"

namespace ks::content {
namespace {

constexpr int kColumns = 5;
constexpr float kSpacing = 2.9f;  // between bike centres across a row
constexpr float kRowDepth = 4.6f;
constexpr float kYaw = 72.0f;  // noses to the right, a little towards the camera

constexpr glm::vec3 kOverview{0.0f, 7.6f, -10.2f};
constexpr glm::vec3 kOverviewTarget{0.0f, 0.3f, 2.7f};

glm::vec3 Stand(int index) {
    const int column = index % kColumns, row = index / kColumns;
    return {(float(column) - float(kColumns - 1) * 0.5f) * kSpacing, 0.0f, float(row) * kRowDepth};
}

// Keys 1 to 5 bring the camera up to one column (a front bike and the one behind it), 0 back to
// all ten, so a maintainer can compare details.
class GalleryCamera : public Component {
  public:
    Ref<GameObject> names;  // the labels only line up with the overview

    void Update() override {
        for (int column = 0; column <= kColumns; ++column) {
            if (!Input::GetKeyDown(KeyCode(int(KeyCode::Alpha0) + column))) continue;
            if (column == 0) {
                transform().SetPosition(kOverview);
                transform().LookAt(kOverviewTarget);
                if (names) names->SetActive(true);
            } else {
                const glm::vec3 front = Stand(column - 1), back = Stand(column - 1 + kColumns);
                const glm::vec3 middle = (front + back) * 0.5f + glm::vec3(0.0f, 0.6f, 0.0f);
                transform().SetPosition(middle + glm::vec3(-0.6f, 3.4f, -8.2f));
                transform().LookAt(middle + glm::vec3(0.0f, -0.3f, 0.0f));
                if (names) names->SetActive(false);
            }
        }
    }
};

}  // namespace

void RegisterBikeGalleryScene(Engine& engine) {
    engine.RegisterScene(kBikeGalleryScene, [](Scene& scene) {
        auto& settings = AddSkyAndFog(
            scene, {{0.10f, 0.16f, 0.30f}, {0.46f, 0.52f, 0.62f}, 30.0f, 90.0f, {0.42f, 0.44f, 0.50f}});
        settings.skybox->sun = false;

        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition(kOverview);
        cameraObject.transform().LookAt(kOverviewTarget);
        auto& camera = cameraObject.AddComponent<Camera>();
        camera.fieldOfView = 40.0f;
        auto& galleryCamera = cameraObject.AddComponent<GalleryCamera>();

        GameObject& sun = scene.CreateObject("Sun");
        sun.transform().SetEulerAngles({48.0f, 35.0f, 0.0f});
        auto& light = sun.AddComponent<Light>();
        light.color = {1.0f, 0.97f, 0.92f};
        light.intensity = 0.95f;

        GameObject& floor = scene.CreateObject("Floor");
        auto floorMaterial = Material::Create({0.58f, 0.60f, 0.64f, 1.0f});
        floorMaterial->specular = 0.05f;
        floor.AddComponent<MeshRenderer>(Mesh::Plane({80.0f, 80.0f}), floorMaterial).castShadows = false;

        GameObject& canvas = MakeCanvas(scene, "Canvas");
        MakeLabel(canvas, "Title", "Bike Gallery", {{0.0f, 1.0f}, {400.0f, 56.0f}, {224.0f, -52.0f}},
                  Theme::titleSize, true, TextAnchor::MiddleLeft);

        GameObject& names = canvas.AddChild("Names");
        names.AddComponent<RectTransform>().Stretch();
        galleryCamera.names = &names;
        GameObject& bikes = scene.CreateObject("Bikes");
        for (int i = 0; i < BikeCount(); ++i) {
            GameObject& stand = bikes.AddChild("Stand" + std::to_string(i));
            stand.transform().SetLocalPosition(Stand(i));
            stand.transform().SetLocalEulerAngles({0.0f, kYaw, 0.0f});
            BuildBike(i, stand);
            // The name sits on the floor just in front of the bike, wherever the camera puts it.
            const glm::vec3 at = camera.WorldToViewportPoint(Stand(i) + glm::vec3(0.0f, 0.0f, -1.05f));
            // A label's pivot follows its anchor; offset it back so the text is centred on the point.
            const glm::vec2 size{230.0f, 36.0f};
            const glm::vec2 centred{(at.x - 0.5f) * size.x, (at.y - 0.5f) * size.y - 4.0f};
            MakeLabel(names, "Name" + std::to_string(i), BikeName(i), {{at.x, at.y}, size, centred},
                      Theme::bodySize, true);
        }
    });
}

}  // namespace ks::content
