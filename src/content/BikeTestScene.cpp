// The bike test ground: one height field carries the grass, the long hill and the row of bumps (the
// wheels ray-cast against it), with ramps and props on top. R stands the bike up where it is.
#include "content/BikeTestScene.h"
#include "content/SkyAndFog.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/models/Bikes.h"
#include "engine/audio/AudioListener.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "kit/bike/BikeController.h"
#include "kit/bike/ChaseCamera.h"
#include "kit/input/PlayerInput.h"

namespace ks::content {
namespace {

constexpr int kCount = 161;    // samples a side
constexpr float kCell = 2.5f;  // metres: a 400 m square
// Half the side: 160 cells of 2.5 m make 400 m, so the ground runs from -200 to 200 on both axes,
// centred on the origin.
constexpr float kHalf = 0.5f * (kCount - 1) * kCell;

// Ground height at world (x, z): a 15° hill across z 60..180 on the left half, bumps on the right.
float Height(float x, float z) {
    // The tangent of 15° is about 0.268, so the hill climbs 40 m to a height of about 10.7 m,
    // stays flat for 40 m and falls at the same slope. The pieces therefore meet without a step at
    // z 100 and z 140.
    const float slope = std::tan(0.2618f);
    float h = 0.0f;
    // The hill has no side slopes: at its x limits the height goes from the hill to 0 within one
    // 2.5 m cell, which makes a steep bank.
    if (x < -10.0f && x > -60.0f) {
        if (z > 60.0f && z < 100.0f)
            h = (z - 60.0f) * slope;
        else if (z >= 100.0f && z < 140.0f)
            h = 40.0f * slope;
        else if (z >= 140.0f && z < 180.0f)
            h = (180.0f - z) * slope;
    }
    if (x > 20.0f && x < 40.0f && z > 40.0f && z < 100.0f) {
        const float phase = std::fmod(z - 40.0f, 5.0f);
        if (phase < 2.5f) h = 0.15f * std::sin(phase / 2.5f * 3.14159f);
    }
    return h;
}

// The bike test has no race director: a reset stands the bike up where it lies.
class StandUpOnReset : public Component {
  public:
    Ref<kit::BikeController> bike;
    void Update() override {
        // The position is raised by 0.3 m to give the bike room above the ground, and its present
        // forward direction is passed on so it keeps its heading.
        if (kit::BikeController* b = bike.get(); b && b->control.reset)
            b->Place(b->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f), b->transform().forward());
    }
};

// Fills the collider's heights and the visible mesh from the same samples, so what the wheels
// touch matches what is drawn. A change to the ground's shape belongs in Height, where both pick
// it up.
void Ground(Scene& scene) {
    std::vector<float> heights(std::size_t(kCount * kCount));
    auto mesh = std::make_shared<Mesh>();
    for (int z = 0; z < kCount; ++z)
        for (int x = 0; x < kCount; ++x) {
            const float wx = -kHalf + x * kCell, wz = -kHalf + z * kCell;
            const float h = Height(wx, wz);
            // Row by row with x running fastest, the same order in which the vertices are
            // appended, so one index names the same sample in both arrays.
            heights[std::size_t(z * kCount + x)] = h;
            mesh->vertices.push_back({wx, h, wz});
            mesh->uv.push_back({x * 0.25f, z * 0.25f});
            // Integer division groups four samples, or 10 m, on each axis, so the colours
            // alternate as a checkerboard: x 0 to 3 with z 0 to 3 is light, x 4 to 7 with z 0 to 3
            // is dark.
            const bool light = ((x / 4) + (z / 4)) % 2 == 0;  // mown stripes, to read speed by
            mesh->colors.push_back(light ? glm::vec4(0.36f, 0.62f, 0.26f, 1.0f)
                                         : glm::vec4(0.31f, 0.55f, 0.22f, 1.0f));
        }
    // Stops one short of the last row and column, because each cell also uses the next sample on
    // both axes.
    for (int z = 0; z + 1 < kCount; ++z)
        for (int x = 0; x + 1 < kCount; ++x) {
            const auto i = std::uint32_t(z * kCount + x);
            // Two triangles a cell, wound so that they face up. Cell 0 gives 0, 161, 1 and 1, 161,
            // 162.
            mesh->indices.insert(mesh->indices.end(),
                                 {i, i + kCount, i + 1, i + 1, i + kCount, i + kCount + 1});
        }
    mesh->RecalculateNormals();
    mesh->MarkChanged();
    GameObject& ground = scene.CreateObject("Ground");
    // The heights carry no x or z, so the collider's object is moved to the ground's low corner.
    // The mesh vertices already hold world positions, so GroundMesh stays at the origin; moving it
    // as well would shift the picture off the collider.
    ground.transform().SetPosition({-kHalf, 0.0f, -kHalf});
    ground.AddComponent<HeightFieldCollider>(kCount, kCount, std::move(heights), glm::vec2(kCell));
    GameObject& look = scene.CreateObject("GroundMesh");
    auto grass = Material::Create();
    grass->specular = 0.02f;
    look.AddComponent<MeshRenderer>(mesh, grass).castShadows = false;
}

// The position is the middle of the low front edge. Ramp0, at z 60 with width 4, length 8 and rise
// 1.2, covers x -2 to 2 and z 60 to 68.
void Ramp(Scene& scene, const std::string& name, glm::vec3 at, float width, float length, float rise) {
    // A wedge: up along +Z, then a sheer drop.
    const float w = width * 0.5f;
    std::vector<glm::vec3> v{{-w, 0, 0},        {w, 0, 0},       {-w, rise, length},
                             {w, rise, length}, {-w, 0, length}, {w, 0, length}};
    // Two triangles for the slope, two for the drop and one for each side, all facing outwards.
    // The underside has none, since the wedge rests on the ground.
    std::vector<std::uint32_t> idx{0, 2, 1, 1, 2, 3, 4, 3, 2, 4, 5, 3, 0, 4, 2, 1, 3, 5};
    GameObject& ramp = scene.CreateObject(name);
    ramp.transform().SetPosition(at);
    // The same corners and indices are used again for the visible mesh below, so they are not
    // moved away here.
    ramp.AddComponent<MeshCollider>(v, idx);
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = v;
    mesh->indices = idx;
    mesh->RecalculateNormals();
    mesh->FillMissingAttributes();
    mesh->MarkChanged();
    ramp.AddComponent<MeshRenderer>(mesh, Material::Create({0.55f, 0.52f, 0.48f, 1.0f}));
}

void Prop(Scene& scene, const std::string& name, glm::vec3 at, std::shared_ptr<Mesh> mesh,
          std::shared_ptr<Material> material, float mass, bool barrel) {
    GameObject& prop = scene.CreateObject(name);
    prop.transform().SetPosition(at);
    prop.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    // The collider sizes are fixed here and not taken from the mesh: the capsule matches the 0.3
    // by 0.9 barrel and the box fits around the cone. A prop of another size needs its own
    // collider.
    if (barrel)
        prop.AddComponent<CapsuleCollider>(0.3f, 0.9f);
    else
        prop.AddComponent<BoxCollider>(glm::vec3(0.35f, 0.7f, 0.35f));
    prop.AddComponent<Rigidbody>().SetMass(mass);
}

}  // namespace

void RegisterBikeTestScene(Engine& engine) {
    engine.RegisterScene(kBikeTestScene, [](Scene& scene) {
        AddSkyAndFog(scene,
                     {{0.24f, 0.46f, 0.80f}, {0.72f, 0.84f, 0.95f}, 80.0f, 320.0f, {0.45f, 0.47f, 0.52f}});

        GameObject& sun = scene.CreateObject("Sun");
        sun.transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
        auto& light = sun.AddComponent<Light>();
        light.color = {1.0f, 0.95f, 0.85f};
        light.intensity = 1.0f;

        Ground(scene);
        Ramp(scene, "Ramp0", {0.0f, 0.0f, 60.0f}, 4.0f, 8.0f, 1.2f);
        Ramp(scene, "Ramp1", {-5.0f, 0.0f, 110.0f}, 4.0f, 10.0f, 2.0f);
        Ramp(scene, "Ramp2", {8.0f, 0.0f, -40.0f}, 5.0f, 6.0f, 0.5f);

        auto cone = Mesh::Cylinder(0.18f, 0.7f, 16, {1.0f, 0.45f, 0.05f, 1.0f});
        auto barrel = Mesh::Cylinder(0.3f, 0.9f, 20, {0.15f, 0.35f, 0.75f, 1.0f});
        auto crate = Mesh::Box({1.0f, 1.0f, 1.0f}, {0.62f, 0.45f, 0.26f, 1.0f});
        auto plain = Material::Create();
        // Cones alternate between x -3 and 3, 6 m apart along z, from z 20 to z 62. Their y is
        // half their 0.7 m height, so they stand on the ground.
        for (int i = 0; i < 8; ++i)
            Prop(scene, "Cone" + std::to_string(i), {-3.0f + (i % 2) * 6.0f, 0.35f, 20.0f + 6.0f * i}, cone,
                 plain, 3.0f, false);
        for (int i = 0; i < 4; ++i)
            Prop(scene, "Barrel" + std::to_string(i), {12.0f, 0.45f, 10.0f + 3.0f * i}, barrel, plain, 30.0f,
                 true);
        for (int i = 0; i < 3; ++i) {
            GameObject& box = scene.CreateObject("Crate" + std::to_string(i));
            // Crates 1 m wide at 1.1 m spacing leave gaps of 0.1 m. They get no Rigidbody, unlike
            // the cones and barrels.
            box.transform().SetPosition({-14.0f + 1.1f * i, 0.5f, -20.0f});
            box.AddComponent<MeshRenderer>(crate, plain);
            box.AddComponent<BoxCollider>(glm::vec3(1.0f));
        }

        GameObject& player = scene.CreateObject("PlayerBike");
        player.SetTag("Player");
        const BikeModel model = BuildBike(0, player);
        kit::BikeController* bike = nullptr;
        // Without a model root there is nothing to ride: the input and reset components are left
        // out, and the camera below gets no target.
        if (model.root) {
            bike = &kit::MakeRideable(player, *model.root, {});
            player.AddComponent<kit::PlayerInput>();
            player.AddComponent<StandUpOnReset>().bike = bike;
        }

        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0.0f, 2.0f, -5.2f});
        // Longer than the ground's diagonal of about 566 m, so the far plane does not cut off its
        // distant corners.
        cameraObject.AddComponent<Camera>().farClipPlane = 600.0f;
        cameraObject.AddComponent<AudioListener>();
        auto& chase = cameraObject.AddComponent<kit::ChaseCamera>();
        if (bike) chase.target = bike;
    });
}

}  // namespace ks::content
