// Builds the rider from limbs laid between joints found for each bike, and the lean animation.
#include "content/models/Rider.h"

#include "content/models/Shapes.h"

#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ks::content {
namespace {

using namespace shapes;

constexpr glm::vec4 kBoot{0.06f, 0.06f, 0.07f, 1.0f};
constexpr glm::vec4 kVisor{0.05f, 0.07f, 0.10f, 1.0f};

constexpr float kTorsoLength = 0.52f;
constexpr float kUpperArm = 0.30f, kForearm = 0.30f;
constexpr float kThigh = 0.46f, kShin = 0.48f;

struct Builder {
    std::vector<std::shared_ptr<Mesh>> keep;
    std::vector<std::pair<const Mesh*, glm::mat4>> parts;
    glm::mat4 origin{1.0f};  // from rider space into the part's object space

    std::vector<Solid> solids;

    void Add(const Mesh& unit, glm::vec4 colour, const glm::mat4& m) {
        keep.push_back(Tinted(unit, colour));
        parts.emplace_back(keep.back().get(), origin * m);
        if (std::optional<Solid> s = Solid::Of(unit, origin * m)) solids.push_back(*s);
    }
    // The parts merged, without the faces that lie inside another part (the helmet's stripe and
    // visor are mostly inside the shell, a joint's ball inside the limbs it joins).
    std::shared_ptr<Mesh> Build() {
        for (auto& [mesh, m] : parts)
            if (std::shared_ptr<Mesh> seen = WithoutHidden(*mesh, m, solids)) {
                keep.push_back(std::move(seen));
                mesh = keep.back().get();
            }
        return Mesh::Merge(parts);
    }
};

glm::vec3 Mirror(glm::vec3 p) {
    return {-p.x, p.y, p.z};
}

// The forward lean (degrees from upright) that leaves the hands a slightly bent arm's reach
// from the grips.
float TorsoPitch(const RiderFit& fit) {
    const float reach = (kUpperArm + kForearm) * 0.86f;
    float best = 0.0f, bestError = 1e9f;
    for (float pitch = -5.0f; pitch <= 75.0f; pitch += 1.0f) {
        const float a = glm::radians(pitch);
        const glm::vec3 shoulder =
            fit.hip + glm::vec3(0.19f, std::cos(a) * kTorsoLength, std::sin(a) * kTorsoLength);
        const float error = std::fabs(glm::distance(shoulder, fit.grip) - reach);
        if (error < bestError) best = pitch, bestError = error;
    }
    return best;
}

// A limb from one joint to the next, rounded off at its end unless something larger covers it.
void Limb(Builder& b, glm::vec3 from, glm::vec3 to, float thickness, glm::vec4 colour, bool roundEnd = true) {
    b.Add(SmallUnitCylinder(), colour, CylinderBetween(from, to, thickness));
    if (roundEnd) b.Add(SmallUnitSphere(), colour, Place(to, glm::vec3(thickness)));
}

AnimationClipPtr LeanClip(const char* name, float side) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->AddEulerKey("Torso", 0.0f, {0.0f, 0.0f, side * kTorsoLean});
    clip->AddEulerKey("Torso/Head", 0.0f, {0.0f, 0.0f, side * kHeadLean});
    return clip;
}

// The fit the rider was shaped to, kept so that it can be dressed again in other colours.
class RiderShape : public Component {
  public:
    RiderFit fit;
};

struct RiderMeshes {
    std::shared_ptr<Mesh> hips, torso, head;
    glm::vec3 hip{0.0f}, neck{0.0f};
};

RiderMeshes ShapeRider(const RiderFit& fit, const RiderLook& look) {
    const glm::vec4 kLeather = look.suit, kStripe = look.stripe, kHelmet = look.helmet;
    RiderMeshes out;
    const float pitch = glm::radians(TorsoPitch(fit));
    const glm::vec3 up{0.0f, std::cos(pitch), std::sin(pitch)};
    const glm::vec3 shoulders = fit.hip + up * kTorsoLength;
    const glm::vec3 neck = shoulders + up * 0.06f;
    out.hip = fit.hip;
    out.neck = neck;
    // Pelvis and legs stay with the bike.
    {
        Builder b;
        b.Add(UnitBox(), kLeather,
              Place(fit.hip, {0.34f, 0.18f, 0.26f}, {-glm::degrees(pitch) * 0.4f, 0, 0}));
        for (float side : {1.0f, -1.0f}) {
            const glm::vec3 s{side, 1.0f, 1.0f};
            const glm::vec3 hip = fit.hip + glm::vec3(0.11f * side, 0.0f, 0.02f);
            const glm::vec3 peg = fit.peg * s + glm::vec3(-0.02f * side, 0.08f, 0.0f);
            const glm::vec3 knee = Joint(hip, peg, kThigh, kShin, {0.4f * side, 0.6f, 1.0f});
            b.Add(SmallUnitSphere(), kLeather, Place(hip, glm::vec3(0.16f)));
            Limb(b, hip, knee, 0.15f, kLeather);
            Limb(b, knee, peg, 0.12f, kLeather);
            b.Add(UnitBox(), kBoot, Place(peg + glm::vec3(0.0f, -0.04f, 0.06f), {0.10f, 0.12f, 0.24f}));
        }
        out.hips = b.Build();
    }

    // Torso and arms turn together about the hips.
    {
        Builder b;
        b.origin = glm::translate(glm::mat4(1.0f), -fit.hip);
        b.Add(UnitBox(), kLeather, BoxBetween(fit.hip, shoulders + up * 0.04f, {0.36f, 0.24f}));
        b.Add(UnitBox(), kStripe,
              BoxBetween(fit.hip + glm::vec3(0.0f, 0.0f, 0.0f) + up * 0.08f, shoulders, {0.37f, 0.06f}));
        b.Add(UnitBox(), kLeather,
              Place(shoulders - up * 0.10f + glm::vec3(0, 0, -0.13f) * 0.0f, {0.44f, 0.14f, 0.24f},
                    {glm::degrees(-pitch) + 90.0f, 0, 0}));
        for (float side : {1.0f, -1.0f}) {
            const glm::vec3 shoulder = shoulders + glm::vec3(0.19f * side, -0.04f, 0.0f);
            const glm::vec3 grip = side > 0 ? fit.grip : Mirror(fit.grip);
            const glm::vec3 hand = grip - glm::vec3(0.04f * side, -0.02f, 0.0f);
            const glm::vec3 elbow = Joint(shoulder, hand, kUpperArm, kForearm, {0.8f * side, -1.0f, -0.2f});
            b.Add(SmallUnitSphere(), kLeather, Place(shoulder, glm::vec3(0.13f)));
            Limb(b, shoulder, elbow, 0.10f, kLeather);
            Limb(b, elbow, hand, 0.09f, kLeather, false);  // the glove is the larger ball
            b.Add(SmallUnitSphere(), kBoot, Place(hand, glm::vec3(0.10f)));
        }
        out.torso = b.Build();
    }

    // Helmet with visor and a stripe over the crown.
    {
        Builder b;
        const glm::vec3 centre{0.0f, 0.15f, 0.05f};
        b.Add(UnitCylinder(), kLeather, CylinderBetween(glm::vec3(0.0f), centre * 0.6f, 0.11f));
        b.Add(UnitSphere(), kHelmet, Place(centre, {0.28f, 0.29f, 0.32f}));
        b.Add(UnitSphere(), kStripe, Place(centre + glm::vec3(0, 0.005f, -0.005f), {0.06f, 0.295f, 0.322f}));
        b.Add(UnitSphere(), kVisor, Place(centre + glm::vec3(0, 0.015f, 0.07f), {0.24f, 0.11f, 0.20f}));
        out.head = b.Build();
    }

    return out;
}

}  // namespace

GameObject& BuildRider(GameObject& parent, const RiderFit& fit, const RiderLook& look) {
    GameObject& rider = parent.AddChild("Rider");
    rider.SetTag("NP");
    rider.AddComponent<RiderShape>().fit = fit;
    auto material = Material::Create();
    material->name = "Rider";
    material->specular = 0.3f;

    const RiderMeshes meshes = ShapeRider(fit, look);
    rider.AddChild("Hips").AddComponent<MeshRenderer>(meshes.hips, material);
    GameObject& torso = rider.AddChild("Torso");
    torso.transform().SetLocalPosition(meshes.hip);
    torso.AddComponent<MeshRenderer>(meshes.torso, material);
    GameObject& head = torso.AddChild("Head");
    head.transform().SetLocalPosition(meshes.neck - meshes.hip);
    head.AddComponent<MeshRenderer>(meshes.head, material);

    // Centre pose with left and right leans laid over it by the two turning parameters.
    auto centre = std::make_shared<AnimationClip>("Centre");
    centre->AddEulerKey("Torso", 0.0f, glm::vec3(0.0f));
    centre->AddEulerKey("Torso/Head", 0.0f, glm::vec3(0.0f));
    auto& animator = rider.AddComponent<Animator>();
    animator.animateUnseen = false;  // the lean is for the eye: nothing in the race reads it
    animator.AddDirectBlend(
        "Lean", centre,
        {{"TurningL", LeanClip("LeanLeft", 1.0f)}, {"TurningR", LeanClip("LeanRight", -1.0f)}});
    return rider;
}

bool DressRider(GameObject& rider, const RiderLook& look) {
    const auto* shape = rider.GetComponent<RiderShape>();
    GameObject* hips = rider.FindChild("Hips");
    GameObject* torso = rider.FindChild("Torso");
    GameObject* head = torso ? torso->FindChild("Head") : nullptr;
    auto* hipsMesh = hips ? hips->GetComponent<MeshRenderer>() : nullptr;
    auto* torsoMesh = torso ? torso->GetComponent<MeshRenderer>() : nullptr;
    auto* headMesh = head ? head->GetComponent<MeshRenderer>() : nullptr;
    if (!shape || !hipsMesh || !torsoMesh || !headMesh) return false;
    const RiderMeshes meshes = ShapeRider(shape->fit, look);
    hipsMesh->mesh = meshes.hips;
    torsoMesh->mesh = meshes.torso;
    headMesh->mesh = meshes.head;
    return true;
}

}  // namespace ks::content
