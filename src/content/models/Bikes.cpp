// The ten bike kinds as tables of proportions plus the parts that make each one what it is, and
// the rider who sits on every one of them.
#include "content/models/Bikes.h"

#include "content/models/Rider.h"
#include "content/models/Shapes.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ks::content {
namespace {

using namespace shapes;

// Proportions in metres, bike space: ground at y = 0, +Z forward, wheels centred on z = 0.
struct Kind {
    const char* name;
    const char* objectName;
    glm::vec4 paint;
    glm::vec4 rim;
    float wheelbase;
    float frontRadius, rearRadius;  // outside of the tyre
    float frontTyre, rearTyre;      // tyre section height
    float frontWidth, rearWidth;
    float rake;   // fork angle from vertical, degrees
    float headY;  // top of the forks
    float seatY, seatZ, seatLength;
    glm::vec3 grip;  // right grip (the left one mirrors it)
    glm::vec3 peg;   // right foot
    int spokes;      // 0: a solid disc wheel
    glm::vec4 frame;
};

constexpr glm::vec4 kBlack{0.07f, 0.07f, 0.08f, 1.0f};
constexpr glm::vec4 kRubber{0.09f, 0.09f, 0.10f, 1.0f};
constexpr glm::vec4 kChrome{0.82f, 0.84f, 0.88f, 1.0f};
constexpr glm::vec4 kSteel{0.45f, 0.47f, 0.50f, 1.0f};
constexpr glm::vec4 kEngine{0.24f, 0.25f, 0.27f, 1.0f};
constexpr glm::vec4 kSeat{0.12f, 0.11f, 0.11f, 1.0f};
constexpr glm::vec4 kLamp{1.0f, 0.97f, 0.82f, 1.0f};
constexpr glm::vec4 kTail{0.85f, 0.08f, 0.10f, 1.0f};
constexpr glm::vec4 kSmoke{0.20f, 0.26f, 0.32f, 1.0f};
constexpr glm::vec4 kGlow{0.20f, 0.95f, 1.00f, 1.0f};
constexpr glm::vec4 kGold{0.86f, 0.66f, 0.22f, 1.0f};
constexpr glm::vec4 kSilver{0.78f, 0.80f, 0.83f, 1.0f};
constexpr glm::vec4 kNumberPlate{0.95f, 0.95f, 0.93f, 1.0f};

// The catalogue's order: the garage and the race index bikes by it.
const std::array<Kind, 10> kKinds{{
    {"Dirt Bike",
     "DirtBike",
     {0.98f, 0.45f, 0.05f, 1},
     kBlack,
     1.48f,
     0.41f,
     0.39f,
     0.09f,
     0.11f,
     0.09f,
     0.12f,
     27,
     1.02f,
     0.95f,
     -0.18f,
     0.80f,
     {0.40f, 1.14f, 0.42f},
     {0.20f, 0.44f, -0.02f},
     28,
     {0.70f, 0.72f, 0.75f, 1}},
    {"Sport Bike",
     "SportBike",
     {0.84f, 0.07f, 0.10f, 1},
     kGold,
     1.40f,
     0.31f,
     0.315f,
     0.11f,
     0.14f,
     0.12f,
     0.19f,
     24,
     0.86f,
     0.80f,
     -0.28f,
     0.42f,
     {0.30f, 0.86f, 0.36f},
     {0.20f, 0.40f, -0.27f},
     3,
     kBlack},
    {"Naked",
     "Naked",
     {0.10f, 0.32f, 0.85f, 1},
     kBlack,
     1.42f,
     0.31f,
     0.315f,
     0.11f,
     0.13f,
     0.12f,
     0.18f,
     25,
     0.94f,
     0.80f,
     -0.26f,
     0.52f,
     {0.38f, 1.04f, 0.30f},
     {0.20f, 0.38f, -0.20f},
     5,
     {0.75f, 0.12f, 0.10f, 1}},
    {"Cruiser",
     "Cruiser",
     {0.10f, 0.10f, 0.12f, 1},
     kChrome,
     1.66f,
     0.34f,
     0.33f,
     0.12f,
     0.13f,
     0.13f,
     0.18f,
     32,
     0.94f,
     0.64f,
     -0.24f,
     0.56f,
     {0.42f, 1.08f, 0.20f},
     {0.28f, 0.34f, 0.40f},
     40,
     kBlack},
    {"Scooter",
     "Scooter",
     {0.55f, 0.86f, 0.74f, 1},
     kSilver,
     1.30f,
     0.22f,
     0.22f,
     0.08f,
     0.08f,
     0.11f,
     0.12f,
     25,
     1.00f,
     0.78f,
     -0.30f,
     0.60f,
     {0.34f, 1.04f, 0.40f},
     {0.16f, 0.33f, 0.10f},
     0,
     kSteel},
    {"Supermoto",
     "Supermoto",
     {0.98f, 0.84f, 0.05f, 1},
     kSilver,
     1.46f,
     0.31f,
     0.32f,
     0.10f,
     0.13f,
     0.12f,
     0.17f,
     26,
     1.00f,
     0.92f,
     -0.18f,
     0.78f,
     {0.40f, 1.12f, 0.40f},
     {0.20f, 0.42f, -0.04f},
     32,
     kBlack},
    {"Cafe Racer",
     "CafeRacer",
     {0.05f, 0.36f, 0.20f, 1},
     kChrome,
     1.42f,
     0.33f,
     0.33f,
     0.09f,
     0.10f,
     0.10f,
     0.13f,
     26,
     0.90f,
     0.80f,
     -0.30f,
     0.48f,
     {0.30f, 0.86f, 0.38f},
     {0.20f, 0.42f, -0.27f},
     36,
     kBlack},
    {"Adventure",
     "Adventure",
     {0.93f, 0.93f, 0.90f, 1},
     kBlack,
     1.56f,
     0.39f,
     0.36f,
     0.11f,
     0.13f,
     0.11f,
     0.15f,
     27,
     1.12f,
     0.90f,
     -0.18f,
     0.66f,
     {0.42f, 1.22f, 0.32f},
     {0.20f, 0.45f, -0.06f},
     32,
     {0.45f, 0.47f, 0.50f, 1}},
    {"Chopper",
     "Chopper",
     {0.45f, 0.12f, 0.62f, 1},
     kChrome,
     1.86f,
     0.37f,
     0.34f,
     0.07f,
     0.15f,
     0.08f,
     0.22f,
     40,
     1.02f,
     0.58f,
     -0.36f,
     0.44f,
     {0.36f, 1.42f, 0.44f},
     {0.28f, 0.36f, 0.40f},
     40,
     kBlack},
    {"Electric",
     "Electric",
     {0.96f, 0.97f, 0.98f, 1},
     {0.12f, 0.55f, 0.65f, 1},
     1.45f,
     0.30f,
     0.31f,
     0.10f,
     0.13f,
     0.12f,
     0.18f,
     25,
     0.92f,
     0.80f,
     -0.28f,
     0.54f,
     {0.36f, 1.00f, 0.33f},
     {0.20f, 0.40f, -0.20f},
     0,
     {0.20f, 0.21f, 0.23f, 1}},
}};

enum KindIndex { Dirt, Sport, NakedBike, CruiserBike, ScooterBike, Moto, Cafe, Adv, ChopperBike, Volt };

using PartList = std::vector<std::pair<const Mesh*, glm::mat4>>;

// A wheel's parts, placed in bike space like everything else; they become their own object round the
// axle so the race can spin it.
struct WheelParts {
    glm::vec3 axle{0.0f};
    PartList rims, plain;
    std::vector<Solid> solids;  // what hides the insides of the wheel's other parts
};

void AddSolid(std::vector<Solid>& solids, const Mesh& unit, const glm::mat4& m) {
    if (std::optional<Solid> s = Solid::Of(unit, m)) solids.push_back(*s);
}

// Parts collected per material and merged at the end: a body and a parts mesh for the bike itself,
// and a rim and a tyre mesh for each wheel.
struct Parts {
    std::vector<std::shared_ptr<Mesh>> keep;  // coloured copies the merge list points into
    PartList body, plain;
    std::vector<Solid> solids;  // the closed parts of the body and plain lists
    WheelParts front, rear;

    const Mesh* Colour(const Mesh& mesh, glm::vec4 colour) {
        keep.push_back(Tinted(mesh, colour));
        return keep.back().get();
    }
    const Mesh* Own(std::shared_ptr<Mesh> mesh) {
        keep.push_back(std::move(mesh));
        return keep.back().get();
    }
    // Small round parts take the 12-sided unit meshes (see Fitted).
    void Body(const Mesh& mesh, const glm::mat4& m) {
        body.emplace_back(&Fitted(mesh, m), m);
        AddSolid(solids, Fitted(mesh, m), m);
    }
    void Plain(const Mesh& mesh, glm::vec4 colour, const glm::mat4& m) {
        plain.emplace_back(Colour(Fitted(mesh, m), colour), m);
        AddSolid(solids, Fitted(mesh, m), m);
    }
    // `list` with every part that has faces inside another closed part replaced by a copy without them:
    // nothing can see those faces, yet each costs as much to draw as one on the outside.
    PartList Visible(const PartList& list, const std::vector<Solid>& hiding) {
        PartList out = list;
        for (auto& [mesh, m] : out)
            if (std::shared_ptr<Mesh> seen = WithoutHidden(*mesh, m, hiding)) mesh = Own(std::move(seen));
        return out;
    }
    // A part and its mirror image on the other side (x negated).
    void BodyPair(const Mesh& mesh, const glm::mat4& m) {
        Body(mesh, m);
        Body(mesh, Mirror() * m);
    }
    void PlainPair(const Mesh& mesh, glm::vec4 colour, const glm::mat4& m) {
        Plain(mesh, colour, m);
        Plain(mesh, colour, Mirror() * m);
    }
    static glm::mat4 Mirror() { return glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}); }
};

glm::vec3 Flip(glm::vec3 p) {
    return {-p.x, p.y, p.z};
}

// Paint and rim textures are projected from the side (and from above and ahead on faces that look
// that way) at one scale for the whole bike, so a stripe runs along the tank and fairing unbroken.
// `origin` is where the texture starts: the low corner of everything sharing the projection.
void ProjectBodyUVs(Mesh& mesh, float length, glm::vec3 origin) {
    if (mesh.vertices.empty()) return;
    const float scale = 1.0f / std::max(length, 0.1f);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3 p = mesh.vertices[i] - origin;
        const glm::vec3 n = glm::abs(mesh.normals[i]);
        if (n.x >= n.y && n.x >= n.z)
            mesh.uv[i] = glm::vec2(p.z, p.y) * scale;
        else if (n.y >= n.z)
            mesh.uv[i] = glm::vec2(p.z, p.x) * scale;
        else
            mesh.uv[i] = glm::vec2(p.x, p.y) * scale;
    }
    mesh.MarkChanged();
}

void Wheel(Parts& parts, const Kind& k, WheelParts& wheel, float radius, float tyre, float width,
           bool front) {
    const glm::vec3 axle = wheel.axle;
    // 24 segments round: the polygon strays from the circle by under 3 mm, a third of a pixel from
    // the chase camera, and a turning wheel shows no facets.
    wheel.plain.emplace_back(
        parts.Own(Torus(radius - tyre * 0.5f, tyre * 0.5f, width * 0.5f, 24, 10, kRubber)),
        glm::translate(glm::mat4(1.0f), axle));
    const float rimRadius = radius - tyre;
    auto ring = Torus(rimRadius - 0.012f, 0.018f, width * 0.42f, 24, 6, glm::vec4(1.0f));
    wheel.rims.emplace_back(parts.Own(ring), glm::translate(glm::mat4(1.0f), axle));
    auto rim = [&](const Mesh& unit, const glm::mat4& m) {
        wheel.rims.emplace_back(&unit, m);
        AddSolid(wheel.solids, unit, m);
    };
    rim(SmallUnitCylinder(), Across(axle, 0.12f, width * 0.9f));
    if (k.spokes == 0) {
        // A solid aero disc each side, a little inside the rim so the ring still reads.
        rim(UnitCylinder(), Across(axle, rimRadius * 2.0f - 0.02f, width * 0.55f));
    } else {
        const bool wire = k.spokes > 8;
        const glm::vec2 section = wire ? glm::vec2(0.008f) : glm::vec2(0.06f, 0.025f);
        for (int s = 0; s < k.spokes; ++s) {
            const float a = 6.2831853f * float(s) / float(k.spokes);
            const glm::vec3 dir{0.0f, std::sin(a), std::cos(a)};
            // Wire spokes alternate sides of the hub, as laced wheels do.
            const float side = wire ? ((s % 2) ? 1.0f : -1.0f) * width * 0.35f : 0.0f;
            rim(UnitBox(), BoxBetween(axle + glm::vec3(side, 0, 0) + dir * 0.05f,
                                      axle + dir * (rimRadius - 0.01f), section));
        }
    }
    // Brake disc, on the right of the front wheel and the left of the rear.
    const float discX = (front ? 1.0f : -1.0f) * (width * 0.5f + 0.02f);
    const glm::mat4 disc = Across(axle + glm::vec3(discX, 0, 0), rimRadius * (front ? 1.2f : 0.9f), 0.012f);
    wheel.plain.emplace_back(parts.Colour(UnitCylinder(), kSteel), disc);
    AddSolid(wheel.solids, UnitCylinder(), disc);
}

// What every bike has: wheels, forks, bars, frame, swing arm, engine, seat, pegs, lights.
struct Frame {
    glm::vec3 rearAxle, frontAxle, head, pivot, seatFront, seatRear;
};

Frame Common(Parts& parts, const Kind& k, int index) {
    Frame f;
    f.rearAxle = {0.0f, k.rearRadius, -k.wheelbase * 0.5f};
    f.frontAxle = {0.0f, k.frontRadius, k.wheelbase * 0.5f};
    const float rake = glm::radians(k.rake);
    const glm::vec3 forkDir{0.0f, std::cos(rake), -std::sin(rake)};
    const float forkLength = (k.headY - k.frontRadius) / std::cos(rake);
    f.head = f.frontAxle + forkDir * forkLength;
    f.pivot = {0.0f, k.rearRadius + 0.10f, f.rearAxle.z + k.wheelbase * 0.40f};
    f.seatFront = {0.0f, k.seatY, k.seatZ + k.seatLength * 0.5f};
    f.seatRear = {0.0f, k.seatY, k.seatZ - k.seatLength * 0.5f};

    parts.front.axle = f.frontAxle;
    parts.rear.axle = f.rearAxle;
    Wheel(parts, k, parts.front, k.frontRadius, k.frontTyre, k.frontWidth, true);
    Wheel(parts, k, parts.rear, k.rearRadius, k.rearTyre, k.rearWidth, false);

    // Forks: chrome stanchions over darker sliders, one each side of the front tyre.
    const float forkX = k.frontWidth * 0.5f + 0.045f;
    const glm::vec3 mid = f.frontAxle + forkDir * (forkLength * 0.45f);
    const glm::vec4 slider = index == ChopperBike || index == CruiserBike ? kChrome : kEngine;
    parts.PlainPair(
        UnitCylinder(), slider,
        CylinderBetween(f.frontAxle + glm::vec3(forkX, 0, 0), mid + glm::vec3(forkX, 0, 0), 0.06f));
    parts.PlainPair(UnitCylinder(), index == Sport || index == Moto || index == Dirt ? kGold : kChrome,
                    CylinderBetween(mid + glm::vec3(forkX, 0, 0), f.head + glm::vec3(forkX, 0, 0), 0.045f));
    parts.Plain(UnitBox(), kEngine,
                glm::translate(glm::mat4(1.0f), f.head) *
                    glm::mat4(glm::mat3(glm::rotate(glm::mat4(1.0f), -rake, {1, 0, 0}))) *
                    glm::scale(glm::mat4(1.0f), {forkX * 2.0f + 0.06f, 0.05f, 0.10f}));
    parts.Plain(UnitCylinder(), kSteel, Across(f.frontAxle, 0.03f, forkX * 2.0f + 0.04f));

    // Handlebar from the top clamp out to both grips.
    const glm::vec3 grip = k.grip, barMid{0.0f, k.grip.y, k.grip.z};
    const bool clipOns = index == Sport || index == Cafe;
    if (clipOns) {
        parts.PlainPair(UnitCylinder(), kEngine,
                        CylinderBetween(f.head + glm::vec3(forkX, -0.04f, 0), grip, 0.028f));
    } else {
        parts.Plain(UnitCylinder(), kEngine, CylinderBetween(f.head, barMid - glm::vec3(0, 0.02f, 0), 0.04f));
        const glm::vec4 bar = index == CruiserBike || index == ChopperBike ? kChrome : kBlack;
        const glm::vec3 bend{grip.x * 0.55f, grip.y, grip.z + (index == CruiserBike ? 0.10f : 0.0f)};
        parts.Plain(UnitCylinder(), bar, CylinderBetween(Flip(bend), bend, 0.026f));
        parts.PlainPair(UnitCylinder(), bar, CylinderBetween(bend, grip - glm::vec3(0.06f, 0, 0), 0.026f));
        if (index == ChopperBike) {
            // Ape hangers rise from low risers.
            parts.PlainPair(UnitCylinder(), kChrome,
                            CylinderBetween(f.head + glm::vec3(0.08f, 0.04f, 0), bend, 0.026f));
        }
    }
    parts.PlainPair(UnitCylinder(), kBlack,
                    CylinderBetween(grip - glm::vec3(0.07f, 0, 0), grip + glm::vec3(0.05f, 0, 0), 0.04f));

    // Swing arm from the pivot to the rear axle, a shock behind the engine, an axle.
    const float armX = k.rearWidth * 0.5f + 0.04f;
    parts.PlainPair(
        UnitBox(), k.frame,
        BoxBetween(f.pivot + glm::vec3(armX, 0, 0), f.rearAxle + glm::vec3(armX, 0, 0), {0.04f, 0.07f}));
    parts.Plain(UnitCylinder(), kSteel, Across(f.rearAxle, 0.03f, armX * 2.0f + 0.04f));
    parts.Plain(UnitCylinder(), kSteel, Across(f.pivot, 0.05f, armX * 2.0f + 0.02f));
    if (index != ScooterBike) {
        parts.Plain(UnitCylinder(), index == ChopperBike ? kChrome : kGold,
                    CylinderBetween(f.pivot + glm::vec3(0, 0.05f, -0.05f),
                                    f.seatRear + glm::vec3(0, -0.12f, 0.10f), 0.055f));
    }

    // Frame: a down tube to the engine's front and a backbone under the seat.
    if (index != ScooterBike) {
        const glm::vec3 engineFront{0.0f, 0.30f, f.head.z - 0.34f};
        parts.Plain(UnitBox(), k.frame, BoxBetween(f.head, engineFront, {0.06f, 0.06f}));
        parts.PlainPair(UnitBox(), k.frame,
                        BoxBetween(f.head + glm::vec3(0.02f, 0.02f, 0), f.pivot + glm::vec3(0.09f, 0.10f, 0),
                                   {0.035f, 0.07f}));
        parts.PlainPair(UnitBox(), k.frame,
                        BoxBetween(f.seatFront + glm::vec3(0.10f, -0.10f, 0),
                                   f.seatRear + glm::vec3(0.08f, -0.06f, -0.06f), {0.03f, 0.04f}));
    }

    // Seat and foot pegs.
    const float seatWidth = index == CruiserBike || index == ScooterBike ? 0.36f : 0.26f;
    parts.Plain(UnitBox(), kSeat, BoxBetween(f.seatRear, f.seatFront, {seatWidth, 0.10f}));
    parts.PlainPair(UnitCylinder(), kSteel, Across(k.peg, 0.03f, 0.12f));

    // Headlight and tail light.
    if (index != Sport && index != Adv && index != ScooterBike && index != Volt) {
        const glm::vec3 lamp = f.head + glm::vec3(0.0f, -0.10f, 0.14f);
        const float size = index == CruiserBike ? 0.24f : 0.18f;
        parts.Plain(UnitSphere(), index == Dirt || index == Moto ? kBlack : kChrome,
                    Place(lamp - glm::vec3(0, 0, 0.02f), {size, size, size * 0.8f}));
        parts.Plain(
            UnitCylinder(), kLamp,
            CylinderBetween(lamp + glm::vec3(0, 0, 0.03f), lamp + glm::vec3(0, 0, 0.05f), size * 0.86f));
    }
    parts.Plain(UnitBox(), kTail, Place(f.seatRear + glm::vec3(0, 0.02f, -0.10f), {0.10f, 0.04f, 0.04f}));
    return f;
}

// A single- or twin-cylinder engine block between the frame rails.
void Engine(Parts& parts, const Frame& f, float top, bool twin, glm::vec4 fins) {
    const float front = f.head.z - 0.30f, back = f.pivot.z + 0.02f;
    parts.Plain(UnitBox(), kEngine,
                Place({0.0f, 0.34f, (front + back) * 0.5f}, {0.30f, 0.24f, front - back}));
    parts.Plain(UnitCylinder(), kSteel, Across({0.0f, 0.30f, back + 0.14f}, 0.22f, 0.34f));
    const float height = std::max(0.12f, top - 0.46f);
    if (twin) {
        for (float lean : {-1.0f, 1.0f}) {
            const glm::vec3 base{0.0f, 0.44f, (front + back) * 0.5f + lean * 0.06f};
            parts.Plain(UnitCylinder(), fins,
                        CylinderBetween(base, base + glm::vec3(0, height, lean * height * 0.6f), 0.17f));
        }
    } else {
        const glm::vec3 base{0.0f, 0.44f, front - 0.08f};
        parts.Plain(UnitCylinder(), fins, CylinderBetween(base, base + glm::vec3(0, height, 0.04f), 0.18f));
    }
}

// An exhaust from the engine's front down and back to a silencer ending at `tip`.
void Exhaust(Parts& parts, const Frame& f, glm::vec3 silencerStart, glm::vec3 tip, float diameter,
             glm::vec4 colour, bool bothSides) {
    const glm::vec3 port{0.05f, 0.42f, f.head.z - 0.30f};
    const glm::vec3 under{silencerStart.x * 0.7f, std::min(0.22f, silencerStart.y), port.z - 0.12f};
    auto pipe = [&](float side) {
        const glm::vec3 s{side, 1, 1};
        parts.Plain(UnitCylinder(), kChrome, CylinderBetween(port * s, under * s, 0.05f));
        parts.Plain(UnitCylinder(), kChrome, CylinderBetween(under * s, silencerStart * s, 0.05f));
        parts.Plain(UnitCylinder(), colour, CylinderBetween(silencerStart * s, tip * s, diameter));
    };
    pipe(1.0f);
    if (bothSides) pipe(-1.0f);
}

// The parts that give each kind its silhouette.
void Character(Parts& parts, const Kind& k, const Frame& f, int index) {
    const glm::vec3 rear = f.rearAxle, front = f.frontAxle;
    auto fender = [&](glm::vec3 axle, float radius, float width, float from, float to, float gap) {
        parts.Body(
            *parts.Own(Torus(radius + gap, 0.012f, width * 0.5f + 0.02f, 20, 6, glm::vec4(1.0f), from, to)),
            glm::translate(glm::mat4(1.0f), axle));
    };
    switch (index) {
        case Dirt:
        case Moto: {
            // High beak-less front fender under the clamp, slim tank and shrouds, long flat seat to a
            // kicked-up tail, number boards, a high pipe.
            if (index == Dirt) {
                parts.Body(UnitBox(), BoxBetween(f.head + glm::vec3(0, -0.20f, 0.02f),
                                                 f.head + glm::vec3(0, -0.15f, 0.52f), {0.14f, 0.02f}));
            } else {
                fender(front, k.frontRadius, k.frontWidth, 30, 125, 0.03f);
            }
            parts.Body(UnitBox(), BoxBetween(f.seatFront + glm::vec3(0, 0.02f, -0.05f),
                                             f.head + glm::vec3(0, -0.02f, -0.05f), {0.24f, 0.16f}));
            parts.BodyPair(UnitBox(), Place(f.seatFront + glm::vec3(0.15f, -0.05f, 0.12f),
                                            {0.03f, 0.22f, 0.30f}, {-20, 0, 0}));
            parts.Body(UnitBox(),
                       BoxBetween(f.seatRear + glm::vec3(0, 0.02f, 0.05f),
                                  rear + glm::vec3(0, k.rearRadius + 0.30f, -0.28f), {0.20f, 0.03f}));
            parts.BodyPair(UnitBox(),
                           Place(f.seatRear + glm::vec3(0.13f, -0.12f, 0.10f), {0.02f, 0.20f, 0.30f}));
            parts.Plain(UnitBox(), kNumberPlate,
                        Place(f.head + glm::vec3(0, -0.06f, 0.10f), {0.22f, 0.20f, 0.02f}, {-k.rake, 0, 0}));
            Engine(parts, f, 0.62f, false, kEngine);
            Exhaust(parts, f, f.seatRear + glm::vec3(0.17f, -0.16f, 0.18f),
                    f.seatRear + glm::vec3(0.17f, -0.05f, -0.24f), 0.085f, kSteel, false);
            break;
        }
        case Sport: {
            // A full fairing: nose, screen, side panels and belly pan; a high pointed tail.
            parts.Body(UnitSphere(),
                       Place(f.head + glm::vec3(0, -0.06f, 0.14f), {0.42f, 0.32f, 0.56f}, {-14, 0, 0}));
            parts.Plain(UnitBox(), kSmoke,
                        Place(f.head + glm::vec3(0, 0.11f, 0.04f), {0.30f, 0.02f, 0.26f}, {-38, 0, 0}));
            parts.Body(UnitBox(), BoxBetween(f.head + glm::vec3(0, -0.22f, 0.12f),
                                             f.pivot + glm::vec3(0, 0.10f, 0.20f), {0.44f, 0.34f}));
            parts.Body(UnitBox(), BoxBetween({0, 0.22f, f.head.z - 0.05f}, {0, 0.24f, f.pivot.z + 0.15f},
                                             {0.34f, 0.10f}));
            parts.Body(UnitSphere(),
                       Place(f.seatFront + glm::vec3(0, 0.08f, 0.16f), {0.36f, 0.24f, 0.50f}, {-6, 0, 0}));
            parts.Body(UnitBox(), BoxBetween(f.seatRear + glm::vec3(0, 0.02f, 0.10f),
                                             f.seatRear + glm::vec3(0, 0.14f, -0.36f), {0.24f, 0.14f}));
            parts.Plain(UnitSphere(), kLamp,
                        Place(f.head + glm::vec3(0, -0.04f, 0.40f), {0.24f, 0.08f, 0.06f}, {-14, 0, 0}));
            fender(front, k.frontRadius, k.frontWidth, 35, 115, 0.02f);
            Engine(parts, f, 0.55f, false, kEngine);
            Exhaust(parts, f, {0.16f, 0.22f, f.pivot.z + 0.05f}, {0.17f, 0.32f, f.pivot.z - 0.30f}, 0.11f,
                    kSteel, false);
            break;
        }
        case NakedBike: {
            // A big muscular tank, exposed engine and red trellis, a short stubby tail.
            parts.Body(UnitSphere(),
                       Place(f.seatFront + glm::vec3(0, 0.08f, 0.22f), {0.42f, 0.30f, 0.58f}, {-8, 0, 0}));
            parts.BodyPair(UnitBox(), Place(f.seatFront + glm::vec3(0.19f, -0.06f, 0.36f),
                                            {0.05f, 0.20f, 0.22f}, {-15, 0, 0}));
            parts.Body(UnitBox(), BoxBetween(f.seatRear + glm::vec3(0, -0.02f, 0.10f),
                                             f.seatRear + glm::vec3(0, 0.08f, -0.22f), {0.22f, 0.12f}));
            parts.Plain(UnitBox(), kSteel,
                        Place({0, 0.56f, f.head.z - 0.26f}, {0.36f, 0.26f, 0.05f}, {-20, 0, 0}));
            fender(front, k.frontRadius, k.frontWidth, 40, 115, 0.02f);
            Engine(parts, f, 0.66f, false, kSteel);
            Exhaust(parts, f, {0.16f, 0.24f, f.pivot.z + 0.06f}, {0.16f, 0.30f, f.pivot.z - 0.16f}, 0.13f,
                    kBlack, false);
            break;
        }
        case CruiserBike: {
            // A long teardrop tank, deep valanced fenders, a big chrome V-twin and two low pipes.
            parts.Body(UnitSphere(),
                       Place(f.seatFront + glm::vec3(0, 0.16f, 0.26f), {0.36f, 0.26f, 0.66f}, {-6, 0, 0}));
            fender(front, k.frontRadius, k.frontWidth + 0.06f, 10, 150, 0.03f);
            fender(rear, k.rearRadius, k.rearWidth + 0.08f, 30, 178, 0.03f);
            parts.BodyPair(UnitBox(),
                           Place(f.seatRear + glm::vec3(0.17f, -0.14f, 0.16f), {0.03f, 0.20f, 0.32f}));
            Engine(parts, f, 0.80f, true, kChrome);
            Exhaust(parts, f, {0.20f, 0.26f, f.pivot.z + 0.10f}, {0.20f, 0.30f, rear.z - 0.22f}, 0.09f,
                    kChrome, false);
            Exhaust(parts, f, {0.20f, 0.38f, f.pivot.z + 0.05f}, {0.20f, 0.42f, rear.z - 0.18f}, 0.09f,
                    kChrome, false);
            parts.PlainPair(UnitBox(), kChrome,
                            BoxBetween(k.peg + glm::vec3(-0.02f, 0.02f, 0.02f),
                                       {0.06f, 0.40f, front.z - 0.50f}, {0.03f, 0.03f}));
            break;
        }
        case ScooterBike: {
            // Step-through: a tall apron before the rider's legs, a floorboard, a round rear cowl over
            // the engine and a fender hugging the small front wheel.
            parts.Body(UnitBox(), BoxBetween({0, 0.26f, front.z - 0.14f},
                                             f.head + glm::vec3(0, -0.08f, -0.04f), {0.44f, 0.10f}));
            parts.Body(UnitBox(),
                       Place({0, 0.26f, (front.z + f.seatFront.z) * 0.5f - 0.05f}, {0.36f, 0.06f, 0.62f}));
            parts.Body(UnitSphere(), Place({0, k.seatY - 0.22f, k.seatZ - 0.10f}, {0.46f, 0.46f, 0.92f}));
            parts.Body(UnitBox(), Place(f.head + glm::vec3(0, 0.0f, 0.02f), {0.30f, 0.14f, 0.20f}));
            parts.Plain(UnitSphere(), kLamp,
                        Place(f.head + glm::vec3(0, 0.0f, 0.12f), {0.14f, 0.12f, 0.06f}));
            fender(front, k.frontRadius, k.frontWidth, 30, 150, 0.03f);
            parts.Plain(
                UnitBox(), kEngine,
                BoxBetween({0.10f, 0.22f, f.pivot.z + 0.05f}, {0.10f, 0.22f, rear.z}, {0.09f, 0.14f}));
            parts.Plain(
                UnitCylinder(), kSteel,
                CylinderBetween({-0.12f, 0.18f, rear.z + 0.12f}, {-0.14f, 0.22f, rear.z - 0.20f}, 0.08f));
            parts.Plain(UnitBox(), kChrome,
                        Place(f.seatRear + glm::vec3(0, 0.03f, -0.12f), {0.28f, 0.03f, 0.16f}));
            break;
        }
        case Cafe: {
            // Long flat tank, a humped single seat, round lamp, megaphones on both sides.
            parts.Body(UnitBox(), BoxBetween(f.seatFront + glm::vec3(0, 0.08f, -0.02f),
                                             f.head + glm::vec3(0, -0.02f, -0.06f), {0.30f, 0.20f}));
            parts.Body(UnitSphere(), Place(f.seatRear + glm::vec3(0, 0.08f, 0.02f), {0.28f, 0.22f, 0.26f}));
            parts.Plain(UnitBox(), kNumberPlate,
                        Place(f.seatRear + glm::vec3(0, 0.09f, -0.02f), {0.29f, 0.03f, 0.05f}));
            fender(front, k.frontRadius, k.frontWidth, 40, 120, 0.02f);
            fender(rear, k.rearRadius, k.rearWidth, 70, 150, 0.02f);
            Engine(parts, f, 0.66f, false, kSteel);
            Exhaust(parts, f, {0.18f, 0.28f, f.pivot.z + 0.02f}, {0.18f, 0.38f, rear.z - 0.10f}, 0.11f,
                    kChrome, true);
            break;
        }
        case Adv: {
            // Tall and broad: a beak under the lamp, a tall screen, wide tank shrouds, aluminium
            // panniers and a top box, crash bars.
            parts.Body(UnitBox(), BoxBetween(f.head + glm::vec3(0, -0.18f, 0.10f),
                                             f.head + glm::vec3(0, -0.28f, 0.42f), {0.18f, 0.05f}));
            parts.Body(UnitBox(),
                       Place(f.head + glm::vec3(0, -0.02f, 0.12f), {0.40f, 0.28f, 0.22f}, {-20, 0, 0}));
            parts.Plain(UnitBox(), kSmoke,
                        Place(f.head + glm::vec3(0, 0.24f, 0.06f), {0.34f, 0.36f, 0.02f}, {-24, 0, 0}));
            parts.Plain(UnitBox(), kLamp,
                        Place(f.head + glm::vec3(0, -0.06f, 0.24f), {0.20f, 0.08f, 0.02f}, {-20, 0, 0}));
            parts.Body(UnitSphere(),
                       Place(f.seatFront + glm::vec3(0, 0.04f, 0.26f), {0.48f, 0.34f, 0.60f}, {-6, 0, 0}));
            parts.Body(UnitBox(), BoxBetween(f.seatRear + glm::vec3(0, -0.02f, 0.10f),
                                             f.seatRear + glm::vec3(0, 0.02f, -0.30f), {0.26f, 0.08f}));
            parts.PlainPair(UnitBox(), kSilver,
                            Place({0.30f, k.seatY - 0.18f, rear.z + 0.22f}, {0.16f, 0.34f, 0.44f}));
            parts.Plain(UnitBox(), kSilver,
                        Place(f.seatRear + glm::vec3(0, 0.16f, -0.24f), {0.36f, 0.26f, 0.32f}));
            parts.PlainPair(
                UnitCylinder(), kBlack,
                CylinderBetween({0.24f, 0.28f, f.head.z - 0.30f}, {0.22f, 0.66f, f.head.z - 0.18f}, 0.03f));
            fender(front, k.frontRadius, k.frontWidth, 50, 120, 0.02f);
            Engine(parts, f, 0.62f, true, kSteel);
            Exhaust(parts, f, {0.20f, 0.40f, f.pivot.z - 0.02f}, {0.22f, 0.54f, rear.z - 0.08f}, 0.12f,
                    kSteel, false);
            break;
        }
        case ChopperBike: {
            // Raked long forks, a peanut tank high on the backbone, a tall sissy bar, a bobbed rear
            // fender and fishtail pipes; no front fender.
            parts.Body(UnitSphere(),
                       Place(f.head + glm::vec3(0, -0.12f, -0.38f), {0.26f, 0.20f, 0.40f}, {-12, 0, 0}));
            fender(rear, k.rearRadius, k.rearWidth + 0.02f, 60, 165, 0.03f);
            parts.PlainPair(UnitCylinder(), kChrome,
                            CylinderBetween(f.seatRear + glm::vec3(0.14f, -0.05f, 0.0f),
                                            f.seatRear + glm::vec3(0.12f, 0.58f, -0.12f), 0.025f));
            parts.Plain(UnitCylinder(), kChrome,
                        CylinderBetween(f.seatRear + glm::vec3(0.12f, 0.58f, -0.12f),
                                        f.seatRear + glm::vec3(-0.12f, 0.58f, -0.12f), 0.025f));
            Engine(parts, f, 0.78f, true, kChrome);
            Exhaust(parts, f, {0.20f, 0.30f, f.pivot.z + 0.05f}, {0.20f, 0.52f, rear.z - 0.12f}, 0.08f,
                    kChrome, false);
            Exhaust(parts, f, {0.22f, 0.42f, f.pivot.z + 0.00f}, {0.22f, 0.66f, rear.z - 0.04f}, 0.08f,
                    kChrome, false);
            break;
        }
        case Volt: {
            // No exhaust: a big battery in the frame with a glowing strip, a sharp angular tank
            // cover, an LED bar for a headlight and a short blade tail.
            parts.Plain(UnitBox(), kEngine,
                        Place({0, 0.42f, (f.head.z + f.pivot.z) * 0.5f - 0.08f}, {0.32f, 0.40f, 0.62f}));
            parts.PlainPair(
                UnitBox(), kGlow,
                Place({0.165f, 0.40f, (f.head.z + f.pivot.z) * 0.5f - 0.08f}, {0.01f, 0.04f, 0.56f}));
            parts.Plain(UnitCylinder(), kSteel, Across(f.pivot + glm::vec3(0, 0.02f, 0.06f), 0.24f, 0.30f));
            parts.Body(UnitBox(), BoxBetween(f.seatFront + glm::vec3(0, 0.04f, -0.04f),
                                             f.head + glm::vec3(0, -0.02f, -0.02f), {0.38f, 0.22f}));
            parts.BodyPair(UnitBox(),
                           Place({0.18f, 0.64f, f.head.z - 0.30f}, {0.04f, 0.26f, 0.40f}, {-18, 0, 0}));
            parts.Body(UnitBox(),
                       Place(f.head + glm::vec3(0, -0.06f, 0.10f), {0.26f, 0.18f, 0.16f}, {-20, 0, 0}));
            parts.Plain(UnitBox(), kGlow,
                        Place(f.head + glm::vec3(0, -0.06f, 0.185f), {0.22f, 0.03f, 0.02f}, {-20, 0, 0}));
            parts.Body(UnitBox(), BoxBetween(f.seatRear + glm::vec3(0, -0.02f, 0.12f),
                                             f.seatRear + glm::vec3(0, 0.10f, -0.28f), {0.20f, 0.06f}));
            fender(front, k.frontRadius, k.frontWidth, 40, 120, 0.02f);
            break;
        }
        default:
            break;
    }
}

// The lighter levels: from each distance on, vertices closer than the cell merge. A cell is kept
// to 0.003 of the distance, under two pixels at 720p, so the merge moves an outline by less than a
// pixel and the switch cannot be seen; beyond 40 m a bike stands under 25 pixels tall, and beyond
// 80 m, under 12, about a sixth of its triangles draws it.
struct LighterLevel {
    float distance, cell;
};
constexpr LighterLevel kLighterLevels[] = {{14.0f, 0.042f}, {40.0f, 0.12f}, {80.0f, 0.24f}};

// The lighter levels of every mesh of the bike and its rider, on the same renderers (so the
// wheels still spin, the rider still leans and repainting still repaints it).
void AddLevelsOfDetail(GameObject& root) {
    // Far copies only change the picture: where nobody watches (headless) they are not made.
    if (const ks::Engine* engine = ks::Engine::Current(); engine && !engine->watched()) return;
    auto& lod = root.AddComponent<LodGroup>();
    for (const LighterLevel& level : kLighterLevels) {
        lod.distances.push_back(level.distance);
        lod.cells.push_back(level.cell);
    }
    // Each mesh once, however many renderers share it, all on one worker: the copies take a few
    // milliseconds a bike, and a race builds six while its first frame waits.
    const std::vector<MeshRenderer*> renderers = root.GetComponentsInChildren<MeshRenderer>(true);
    std::vector<std::shared_ptr<Mesh>> sources;
    std::unordered_map<const Mesh*, std::size_t> index;
    for (MeshRenderer* r : renderers)
        if (r->mesh && index.emplace(r->mesh.get(), sources.size()).second) sources.push_back(r->mesh);
    auto made = std::async(std::launch::async, [sources = std::move(sources)] {
                    std::vector<LodGroup::Levels> out;
                    out.reserve(sources.size());
                    for (const std::shared_ptr<Mesh>& mesh : sources) {
                        LodGroup::Levels& levels = out.emplace_back(1, mesh);
                        for (const LighterLevel& level : kLighterLevels)
                            levels.push_back(SimplifiedMesh(*mesh, level.cell));
                    }
                    return out;
                }).share();
    for (MeshRenderer* r : renderers)
        if (r->mesh) lod.Add(*r, made, index.at(r->mesh.get()));
}

Bounds Union(const Bounds& a, const Bounds& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// What `list` would span merged whole, in the space its matrices place into.
Bounds PlacedBounds(const PartList& list) {
    Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    for (const auto& [mesh, m] : list)
        if (mesh && mesh->IsValid())
            for (const glm::vec3& v : mesh->vertices) {
                const glm::vec3 p = glm::vec3(m * glm::vec4(v, 1.0f));
                b.min = glm::min(b.min, p);
                b.max = glm::max(b.max, p);
            }
    return b.min.x <= b.max.x ? b : Bounds{};
}

GameObject& MeshChild(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material) {
    GameObject& child = parent.AddChild(name);
    child.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return child;
}

void AddBox(GameObject& root, const std::string& name, glm::vec3 center, glm::vec3 size) {
    GameObject& c = root.AddChild(name);
    c.transform().SetLocalPosition(center);
    c.AddComponent<BoxCollider>(size);
}

// One kind's meshes, made once per process and shared by every bike of that kind (the showroom's
// ten and each race's field): nothing edits them once made, and merging them is most of a bike's
// build.
struct KindMeshes {
    Frame frame;
    std::shared_ptr<Mesh> body, rest, frontRims, rearRims, frontTyre, rearTyre;
    Bounds restShadow, rimsBounds;
};

KindMeshes MakeMeshes(int index) {
    const Kind& k = kKinds[std::size_t(index)];
    Parts parts;
    KindMeshes m;
    m.frame = Common(parts, k, index);
    Character(parts, k, m.frame, index);

    // The meshes leave out faces inside other parts; the bounds and texture origins are the whole
    // parts', so what shows is placed and textured as it would be with every face kept.
    const float length = k.wheelbase + k.frontRadius + k.rearRadius;
    m.body = Mesh::Merge(parts.Visible(parts.body, parts.solids));
    ProjectBodyUVs(*m.body, length, PlacedBounds(parts.body).min);
    // Both wheels' rims take the rim texture from one projection in bike space, as when they were
    // one mesh, so a pattern lines up the same on either wheel.
    m.frontRims = Mesh::Merge(parts.Visible(parts.front.rims, parts.front.solids));
    m.rearRims = Mesh::Merge(parts.Visible(parts.rear.rims, parts.rear.solids));
    m.frontTyre = Mesh::Merge(parts.Visible(parts.front.plain, parts.front.solids));
    m.rearTyre = Mesh::Merge(parts.Visible(parts.rear.plain, parts.rear.solids));
    m.rimsBounds = Union(PlacedBounds(parts.front.rims), PlacedBounds(parts.rear.rims));
    ProjectBodyUVs(*m.frontRims, k.frontRadius * 2.0f, m.rimsBounds.min);
    ProjectBodyUVs(*m.rearRims, k.frontRadius * 2.0f, m.rimsBounds.min);

    // The blob shadows stay as they were with the wheels merged in: a spinning or steered wheel's
    // own bounds would make its blob swim, so the wheels cast none, the parts' shadow still spans
    // the tyres and a shadow-only caster spans both rims.
    m.rest = Mesh::Merge(parts.Visible(parts.plain, parts.solids));
    m.restShadow = Union(PlacedBounds(parts.plain),
                         Union(PlacedBounds(parts.front.plain), PlacedBounds(parts.rear.plain)));

    // Each wheel turns about its own origin, so its meshes are moved to sit round the axle.
    for (auto [wheel, rims, tyre] : {std::tuple{&parts.front, m.frontRims.get(), m.frontTyre.get()},
                                     std::tuple{&parts.rear, m.rearRims.get(), m.rearTyre.get()}})
        for (Mesh* mesh : {rims, tyre}) {
            for (glm::vec3& v : mesh->vertices) v -= wheel->axle;
            mesh->MarkChanged();
        }
    return m;
}

const KindMeshes& MeshesOf(int index) {
    static std::array<std::once_flag, kKinds.size()> once;
    static std::array<KindMeshes, kKinds.size()> made;
    const std::size_t i = std::size_t(index);
    std::call_once(once[i], [&] { made[i] = MakeMeshes(index); });
    return made[i];
}

}  // namespace

int BikeCount() {
    return int(kKinds.size());
}

std::string BikeName(int index) {
    if (index < 0 || index >= BikeCount()) return {};
    return kKinds[std::size_t(index)].name;
}

glm::vec4 BikeColour(int index) {
    if (index < 0 || index >= BikeCount()) return glm::vec4(1.0f);
    return kKinds[std::size_t(index)].paint;
}

void MakeBikeMeshes() {
    for (int i = 0; i < BikeCount(); ++i) MeshesOf(i);
}

BikeModel BuildBike(int index, GameObject& parent, const RiderLook& look) {
    if (index < 0 || index >= BikeCount()) {
        Log::Error("There is no bike model {} (there are {})", index, BikeCount());
        return {};
    }
    const Kind& k = kKinds[std::size_t(index)];
    const KindMeshes& meshes = MeshesOf(index);
    const Frame& f = meshes.frame;

    BikeModel model;
    GameObject& root = parent.AddChild(k.objectName);
    model.root = &root;

    model.body = Material::Create(glm::vec4(1.0f), Texture::Solid(k.paint));
    model.body->name = std::string(k.objectName) + " Body";
    model.body->specular = 0.6f;
    model.rims = Material::Create(glm::vec4(1.0f), Texture::Solid(k.rim));
    model.rims->name = std::string(k.objectName) + " Rims";
    model.rims->specular = 0.7f;
    auto plain = Material::Create();
    plain->name = std::string(k.objectName) + " Parts";
    plain->specular = 0.4f;

    MeshChild(root, "Body", meshes.body, model.body);
    MeshChild(root, "Parts", meshes.rest, plain).GetComponent<MeshRenderer>()->shadowArea = meshes.restShadow;
    root.AddChild("WheelShadow").AddComponent<MeshRenderer>().shadowArea = meshes.rimsBounds;

    for (auto [axle, rims, tyre, name] :
         {std::tuple{f.frontAxle, meshes.frontRims, meshes.frontTyre, "FrontWheel"},
          std::tuple{f.rearAxle, meshes.rearRims, meshes.rearTyre, "RearWheel"}}) {
        GameObject& hub = root.AddChild(name);
        hub.transform().SetLocalPosition(axle);
        MeshChild(hub, "Rim", rims, model.rims).GetComponent<MeshRenderer>()->castShadows = false;
        MeshChild(hub, "Tyre", tyre, plain).GetComponent<MeshRenderer>()->castShadows = false;
    }

    // Static boxes over the main masses, so a press anywhere on the bike lands on one of them.
    const float bodyTop = std::max(k.seatY, f.head.y) + 0.05f;
    const float bodyFrom = f.rearAxle.z + k.rearRadius * 0.5f, bodyTo = f.frontAxle.z - k.frontRadius * 0.4f;
    AddBox(root, "BodyCollider", {0.0f, (0.18f + bodyTop) * 0.5f, (bodyFrom + bodyTo) * 0.5f},
           {0.44f, bodyTop - 0.18f, bodyTo - bodyFrom});
    AddBox(root, "SeatCollider", {0.0f, k.seatY, k.seatZ}, {0.34f, 0.16f, k.seatLength});
    AddBox(root, "FrontWheelCollider", f.frontAxle,
           {k.frontWidth + 0.1f, k.frontRadius * 2.0f, k.frontRadius * 2.0f});
    AddBox(root, "RearWheelCollider", f.rearAxle,
           {k.rearWidth + 0.1f, k.rearRadius * 2.0f, k.rearRadius * 2.0f});

    RiderFit fit;
    fit.hip = {0.0f, k.seatY + 0.14f, k.seatZ - k.seatLength * 0.12f};
    fit.grip = k.grip;
    fit.peg = k.peg;
    model.rider = &BuildRider(root, fit, look);
    AddLevelsOfDetail(root);
    return model;
}

}  // namespace ks::content
