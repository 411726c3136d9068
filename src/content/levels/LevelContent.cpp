// A level's content: its course from LevelDesignOf, dressed in the chosen environment, the field's
// grid, the finish, pre-finish and fire gates, and its pendulums and floating stones. Only the
// spawn point is placed when the level object is made; the rest is built the first time the
// object is switched on, so a scene can make every level and keep one.
#include "content/levels/LevelContent.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <utility>

#include "content/levels/LevelCourses.h"
#include "content/track/CourseDressing.h"
#include "content/track/CourseMesh.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "kit/race/RaceDirector.h"
#include "play/Pendulum.h"
#include "play/StoneFloat.h"

namespace ks::content {
namespace {

using course::AddMeshObject;
using course::PaintMaterial;

constexpr float kPreGate = 150.0f;  // metres before the finish
constexpr float kFireGate = 22.0f;
constexpr float kPursuitGap = 12.0f;  // a pursuit start: the player this far behind the gate

glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

const LevelPlan& PlanOf(int number) {
    return LevelPlans()[std::size_t(std::clamp(number, 0, kLevelCount - 1))];
}

// The course as this level races it. On a loop the field lines up just past the finish and rides
// a full lap to it; on a pursuit (two-pass gate) only the opponents do, the player starting behind.
CourseDesc RacedCourse(const LevelDesign& design, const LevelPlan& plan) {
    CourseDesc desc = design.course;
    const int field = plan.opponents + (plan.twoPassGate ? 0 : 1);
    desc.gridSlots = field;
    if (desc.closed) desc.gridLead = GridDepth(field - 1) + 6.0f;
    return desc;
}

GridSlot PlayerSlot(const Course& course, const LevelPlan& plan) {
    if (!plan.twoPassGate || !course.path || course.path->empty()) return course.GridSlotAt(plan.opponents);
    GridSlot slot;
    slot.distance = course.path->Wrap(course.finishDistance - kPursuitGap);
    const kit::RacePath::Sample s = course.path->At(slot.distance);
    slot.position = s.point - s.right * (0.25f * course.path->width());
    slot.forward = s.tangent;
    return slot;
}

glm::quat Facing(glm::vec3 forward) {
    return glm::quat_cast(course::FlatFrame(forward));
}

// A trigger volume across the road and its verges at `distance`, and nothing else.
GameObject& AddGate(GameObject& parent, const std::string& name, const kit::RacePath& path, float distance,
                    Environment environment) {
    const kit::RacePath::Sample at = path.At(path.Wrap(distance));
    GameObject& gate = parent.AddChild(name);
    gate.transform().SetPosition(at.point);
    gate.transform().SetRotation(Facing(at.tangent));
    const float span = path.width() + 2.0f * (kKerbWidth + VergeWidth(environment));
    auto& trigger = gate.AddComponent<BoxCollider>(glm::vec3(span, 5.0f, 2.0f));
    trigger.SetCenter({0, 2.0f, 0});
    trigger.SetTrigger(true);
    return gate;
}

// Two braziers either side of the road at the fire gate, their flames and a shower of sparks
// across the road, both inactive until the player rides through.
void AddFireEffects(GameObject& parent, LevelSite& site, const kit::RacePath& path, float distance) {
    const kit::RacePath::Sample at = path.At(path.Wrap(distance));
    const float lateral = path.width() * 0.5f + kKerbWidth + 0.9f;
    GameObject& braziers = parent.AddChild("FireBraziers");
    braziers.transform().SetPosition(at.point);
    braziers.transform().SetRotation(Facing(at.tangent));
    auto mesh = std::make_shared<Mesh>();
    for (float side : {-1.0f, 1.0f}) {
        course::AddCylinder(*mesh, {side * lateral, -0.3f, 0}, {0, 1, 0}, 0.35f, 2.4f, 8,
                            Rgb(0.22f, 0.22f, 0.25f));
        course::AddCylinder(*mesh, {side * lateral, 2.1f, 0}, {0, 1, 0}, 0.75f, 0.5f, 10,
                            Rgb(0.988f, 0.639f, 0.067f));
    }
    AddMeshObject(braziers, "BrazierMesh", mesh, PaintMaterial(0.3f));

    GameObject& fire = parent.AddChild("FireParticle");
    fire.transform().SetPosition(at.point);
    fire.transform().SetRotation(Facing(at.tangent));
    fire.SetActive(false);
    for (float side : {-1.0f, 1.0f}) {
        GameObject& flame = fire.AddChild(side < 0 ? "FlameLeft" : "FlameRight");
        flame.transform().SetLocalPosition({side * lateral, 2.7f, 0});
        auto& p = flame.AddComponent<ParticleSystem>();
        p.emissionRate = 70.0f;
        p.lifetime = 0.8f;
        p.lifetimeSpread = 0.25f;
        p.startVelocity = {0.0f, 3.2f, 0.0f};
        p.velocitySpread = {0.5f, 0.8f, 0.5f};
        p.emitBox = {0.9f, 0.2f, 0.9f};
        p.gravity = {0.0f, 1.0f, 0.0f};
        p.startSize = 0.6f;
        p.endSize = 0.15f;
        p.startColor = {1.0f, 0.75f, 0.25f, 0.95f};
        p.endColor = {0.9f, 0.15f, 0.05f, 0.0f};
        p.maxParticles = 120;
        p.additive = true;
        p.seed = side < 0 ? 11u : 12u;
    }
    GameObject& sparks = parent.AddChild("Sparks");
    sparks.transform().SetPosition(at.point + glm::vec3(0, 4.5f, 0));
    sparks.transform().SetRotation(Facing(at.tangent));
    sparks.SetActive(false);
    auto& p = sparks.AddComponent<ParticleSystem>();
    p.emissionRate = 160.0f;
    p.lifetime = 1.1f;
    p.startVelocity = {0.0f, 2.0f, 0.0f};
    p.velocitySpread = {3.0f, 2.0f, 3.0f};
    p.emitBox = {path.width(), 0.3f, 0.6f};
    p.startSize = 0.12f;
    p.endSize = 0.04f;
    p.startColor = {1.0f, 0.9f, 0.5f, 1.0f};
    p.endColor = {1.0f, 0.4f, 0.1f, 0.0f};
    p.maxParticles = 220;
    p.additive = true;
    site.fireParticle = &fire;
    site.sparks = &sparks;
}

// The pendulum's bob: a rider it catches is thrown aside the way it swings and loses a good part
// of its speed. A knock, not a wall: a solid bob could pin a bike under it.
class PendulumKnock : public Component {
  public:
    float sideways = 2.5f;  // m/s across the road
    float slowing = 0.3f;   // share of the speed along the road taken away

    void FixedUpdate() override {
        const glm::vec3 now = transform().position();
        if (hasLast_) velocity_ = (now - last_) / std::max(Time::fixedDeltaTime, 1e-4f);
        last_ = now;
        hasLast_ = true;
    }
    void OnTriggerEnter(Collider& other) override {
        Rigidbody* body = other.attachedRigidbody();
        if (!body || body->isKinematic()) return;
        const glm::vec3 v = body->velocity();
        glm::vec3 push(velocity_.x, 0.0f, velocity_.z);
        if (glm::length(push) < 0.1f) push = glm::cross(glm::vec3(0, 1, 0), v);  // at the end of a swing
        if (glm::length(push) < 1e-3f) return;
        body->AddForce(glm::normalize(push) * sideways - glm::vec3(v.x, 0.0f, v.z) * slowing,
                       ForceMode::VelocityChange);
    }

  private:
    glm::vec3 last_{0.0f}, velocity_{0.0f};
    bool hasLast_ = false;
};

// A gantry over the road from which a weighted arm swings across it, knocking aside a rider it
// catches.
GameObject& AddPendulum(GameObject& parent, int index, const kit::RacePath& path, float distance) {
    const kit::RacePath::Sample at = path.At(path.Wrap(distance));
    constexpr float kPivot = 9.6f, kArm = 7.8f, kBob = 1.8f;
    const float post = path.width() * 0.5f + kKerbWidth + 1.2f;
    GameObject& root = parent.AddChild("Pendulum" + std::to_string(index));
    root.transform().SetPosition(at.point);
    root.transform().SetRotation(Facing(at.tangent));

    const glm::vec4 steel = Rgb(0.30f, 0.32f, 0.36f), orange = Rgb(0.988f, 0.639f, 0.067f),
                    navy = Rgb(0.078f, 0.129f, 0.239f);
    auto frame = std::make_shared<Mesh>();
    for (float side : {-1.0f, 1.0f})
        course::AddBox(*frame, {side * post, kPivot * 0.5f, 0}, {0.5f, kPivot + 0.6f, 0.5f}, steel);
    course::AddBox(*frame, {0, kPivot + 0.35f, 0}, {2.0f * post + 0.5f, 0.5f, 0.6f}, navy);
    GameObject& frameObject = AddMeshObject(root, "Frame", frame, PaintMaterial(0.3f));
    for (float side : {-1.0f, 1.0f}) {
        GameObject& leg = frameObject.AddChild(side < 0 ? "PostLeft" : "PostRight");
        leg.transform().SetLocalPosition({side * post, kPivot * 0.5f, 0});
        leg.AddComponent<BoxCollider>(glm::vec3(0.5f, kPivot + 0.6f, 0.5f));
    }

    GameObject& swing = root.AddChild("Swing");
    swing.transform().SetLocalPosition({0, kPivot, 0});
    auto& pendulum = swing.AddComponent<Pendulum>();
    pendulum.speed = 1.0f + 0.1f * float(index % 3);
    auto arm = std::make_shared<Mesh>();
    course::AddCylinder(*arm, {0, -kArm, 0}, {0, 1, 0}, 0.12f, kArm, 6, steel);
    // The bob in warning bands.
    for (int band = 0; band < 4; ++band)
        course::AddBox(*arm, {0, -kArm - kBob * 0.5f + kBob * (float(band) + 0.5f) / 4.0f, 0},
                       {kBob, kBob / 4.0f, kBob}, band % 2 ? navy : orange);
    AddMeshObject(swing, "Arm", arm, PaintMaterial(0.4f));
    GameObject& bob = swing.AddChild("Bob");
    bob.transform().SetLocalPosition({0, -kArm, 0});
    bob.AddComponent<BoxCollider>(glm::vec3(kBob)).SetTrigger(true);
    bob.AddComponent<PendulumKnock>();
    pendulum.bob = &bob;
    pendulum.bobSize = glm::vec3(kBob);
    return root;
}

// Glowing stones floating over the verge: each object bobs at the stones' fixed height band, its
// rock and light carried higher by the ground under them.
void AddStones(GameObject& parent, LevelSite& site, const kit::RacePath& path, float distance, int group,
               Environment environment, course::Random& rng) {
    const float side = group % 2 ? 1.0f : -1.0f;
    const glm::vec3 glow = environment == Environment::Snow   ? glm::vec3(0.45f, 0.75f, 1.0f)
                           : environment == Environment::City ? glm::vec3(1.0f, 0.45f, 0.85f)
                                                              : glm::vec3(0.45f, 1.0f, 0.70f);
    for (int k = 0; k < 3; ++k) {
        const float d = path.Wrap(distance + float(k) * 9.0f);
        const float lateral = side * (path.width() * 0.5f + kKerbWidth + VergeWidth(environment) * 0.5f +
                                      1.0f + rng.Range(0.0f, 1.5f));
        const glm::vec3 over = path.OffsetPoint(d, lateral);
        GameObject& stone = parent.AddChild("Stone" + std::to_string(site.stones.size()));
        stone.transform().SetPosition({over.x, -1.0f, over.z});
        const float lift = over.y + 3.2f + rng.Range(0.0f, 1.2f) + 1.0f;  // above the band's middle
        auto rock = std::make_shared<Mesh>();
        const float r = rng.Range(0.55f, 0.85f);
        course::AddBlob(*rock, {0, lift, 0}, {r, r * 0.8f, r}, rng.Range(0, 6), Rgb(0.38f, 0.36f, 0.40f), rng,
                        0.25f);
        course::AddBlob(*rock, {0, lift - r * 0.55f, 0}, {r * 0.45f, r * 0.3f, r * 0.45f}, 0.0f,
                        glm::vec4(glow, 1.0f), rng, 0.1f);
        auto material = PaintMaterial(0.2f);
        AddMeshObject(stone, "Rock", rock, material);
        GameObject& lightObject = stone.AddChild("Glow");
        lightObject.transform().SetLocalPosition({0, lift - r, 0});
        auto& light = lightObject.AddComponent<Light>();
        light.type = Light::Type::Point;
        light.color = glow;
        light.range = 9.0f;
        light.intensity = 0.6f;
        stone.AddComponent<StoneFloat>().speed = 1.1f + 0.35f * float(k);
        site.stones.push_back(&stone);
    }
}

// A point-to-point race ends at the finish gate, though the road runs on past it for the finishers
// to slow down: the race's path is the road's, cut at the gate.
std::shared_ptr<const kit::RacePath> RacedTo(const kit::RacePath& road, float finish) {
    std::vector<glm::vec3> points;
    for (const auto& s : road.samples())
        if (s.distance < finish) points.push_back(s.point);
    points.push_back(road.PointAt(finish + 0.5f));
    return std::make_shared<kit::RacePath>(points, road.width(), false);
}

// A wall of tyre stacks across the end of the road, for a rider who has not stopped by then.
void AddRoadEnd(GameObject& parent, const kit::RacePath& road, Environment environment) {
    const kit::RacePath::Sample at = road.At(road.length() - 2.0f);
    GameObject& wall = parent.AddChild("RoadEnd");
    wall.transform().SetPosition(at.point);
    wall.transform().SetRotation(Facing(at.tangent));
    const float span = road.width() + 2.0f * (kKerbWidth + VergeWidth(environment));
    auto mesh = std::make_shared<Mesh>();
    int k = 0;
    for (float x = -span * 0.5f + 0.45f; x < span * 0.5f; x += 0.9f, ++k)
        for (int level = 0; level < 3; ++level)
            course::AddCylinder(*mesh, {x, -0.3f + 0.4f * float(level), 0}, {0, 1, 0}, 0.45f, 0.4f, 8,
                                (k + level) % 2 ? Rgb(0.1f, 0.1f, 0.11f) : Rgb(0.95f, 0.95f, 0.95f));
    AddMeshObject(wall, "Tyres", mesh, PaintMaterial(0.1f));
    auto& box = wall.AddComponent<BoxCollider>(glm::vec3(span, 1.6f, 1.0f));
    box.SetCenter({0, 0.5f, 0});
}

// Distance along the path at a fraction of the race from the start line to the finish.
float AlongRace(const Course& course, float fraction) {
    const kit::RacePath& path = *course.path;
    const float start = course.startDistance + course.gridLead;
    const float length = path.closed() ? path.length() - course.gridLead : course.finishDistance - start;
    return path.Wrap(start + std::clamp(fraction, 0.0f, 1.0f) * length);
}

// Builds the level's content the first time its object is switched on.
class LevelBuilder : public Component {
  public:
    int number = 0;
    Environment environment = Environment::Grass;
    std::function<void(LevelSite&)> built;

    void Awake() override {
        const LevelPlan& plan = PlanOf(number);
        const LevelDesign design = LevelDesignOf(number, environment);
        GameObject& level = gameObject();
        LevelSite site;
        site.course = BuildCourse(RacedCourse(design, plan), level);
        if (!site.course.path || site.course.path->empty()) return;
        if (!site.course.path->closed()) {
            AddRoadEnd(level, *site.course.path, environment);
            site.course.path = RacedTo(*site.course.path, site.course.finishDistance);
        }
        const Course& course = site.course;
        const kit::RacePath& path = *course.path;
        for (int i = 0; i < plan.opponents; ++i) site.opponentGrid.push_back(course.GridSlotAt(i));

        site.finishDistance = course.finishDistance;
        site.finishGate = &AddGate(level, "FinishGate", path, course.finishDistance, environment);
        site.preGate = &AddGate(level, "PreGate", path, course.finishDistance - kPreGate, environment);
        site.fireGate = &AddGate(level, "FireGate", path, course.finishDistance - kFireGate, environment);
        AddFireEffects(level, site, path, course.finishDistance - kFireGate);

        GameObject& hazards = level.AddChild("Hazards");
        for (std::size_t i = 0; i < design.pendulums.size(); ++i)
            site.pendulums.push_back(
                &AddPendulum(hazards, int(i), path, AlongRace(course, design.pendulums[i])));
        course::Random rng(design.course.seed * 2246822519u + 3u);
        for (std::size_t i = 0; i < design.stones.size(); ++i)
            AddStones(hazards, site, path, AlongRace(course, design.stones[i]), int(i), environment, rng);

        float lowest = course.lowestGround;
        for (const auto& s : path.samples()) lowest = std::min(lowest, s.point.y);
        site.floorHeight = std::min(lowest, -1.3f) - 3.0f;
        if (built) built(site);
    }
};

}  // namespace

GameObject& CreateLevelObject(GameObject& parent, int number, Environment environment,
                              std::function<void(LevelSite&)> built) {
    number = std::clamp(number, 0, kLevelCount - 1);
    auto& level = parent.AddChild("Level" + std::to_string(number));
    level.SetActive(false);

    // The spawn point comes from the path alone, so it is known before anything is built.
    const LevelPlan& plan = PlanOf(number);
    const Course layout = LayOutCourse(RacedCourse(LevelDesignOf(number, environment), plan));
    const GridSlot slot = PlayerSlot(layout, plan);
    auto& spawn = level.AddChild("SpawnPoint");
    spawn.transform().SetPosition(slot.position);
    spawn.transform().SetRotation(
        glm::angleAxis(std::atan2(slot.forward.x, slot.forward.z), glm::vec3(0.0f, 1.0f, 0.0f)));

    auto& builder = level.AddComponent<LevelBuilder>();
    builder.number = number;
    builder.environment = environment;
    builder.built = std::move(built);
    return level;
}

std::future<void> PaintLevelAhead(int number, Environment environment) {
    number = std::clamp(number, 0, kLevelCount - 1);
    return PaintCourseAhead(RacedCourse(LevelDesignOf(number, environment), PlanOf(number)));
}

void AddHazards(const LevelSite& site, kit::RaceDirector& director) {
    for (GameObject* root : site.pendulums)
        if (auto* pendulum = root ? root->GetComponentInChildren<Pendulum>() : nullptr)
            director.AddHazard(*pendulum);
}

}  // namespace ks::content
