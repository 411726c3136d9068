// Dressing a course for its environment. Everything beside the road is placed from the course's
// seed, merged into one mesh per material, and kept at least 3 m clear of the tarmac.
#include "content/track/CourseDressing.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/track/CourseMesh.h"
#include "content/track/CourseTextures.h"
#include "engine/render/MeshRenderer.h"

namespace ks::content::course {
namespace {

// Scatters scenery for one of three settings into shared meshes and hangs one child object per
// mesh under a "Setting" node. A Dress function seeds a Random and joins it with the path and
// ground in a Placer. The matching Place function then looks for free spots, appends shapes there
// and records a position and radius for them in props. Triangles that cannot be seen are cut from
// some meshes before AddMeshObject marks them as changed. Everything draws from the one Random, so
// adding, removing or reordering a draw shifts whatever is placed after it.
glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

// Where the setting may stand: `gap` beyond the verge's outer edge.
float BeyondVerge(const CourseDesc& desc, float gap) {
    // Measured from the centre line, so the result serves both as a lateral offset for OffsetPoint
    // and as a clearance for Free.
    return desc.width * 0.5f + kKerbWidth + VergeWidth(desc.environment) + gap;
}

// Borrows all three references, so it must not outlive them. The methods are const yet still
// advance the shared rng.
struct Placer {
    const kit::RacePath& path;
    const CourseGround& ground;
    Random& rng;

    // A spot beside the road, denser near it, at least `clearance` from every stretch of it.
    bool Near(float clearance, float spread, glm::vec3& at) const {
        // Eight tries bound the work on a crowded course. A caller that gets false skips the item,
        // so the loop counts in the Place functions are upper limits.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const float d = rng.Range(0.0f, path.length());
            const float side = rng.Value() < 0.5f ? -1.0f : 1.0f;
            // Squaring r pulls spots towards the road: with a spread of 90, r = 0.5 lands only
            // 22.5 m beyond the clearance, so half of the candidates fall in the first quarter.
            const float r = rng.Value();
            const glm::vec3 p = path.OffsetPoint(d, side * (clearance + r * r * spread));
            // The offset is measured from one stretch only. On a course that doubles back the
            // point may lie close to another stretch, which this check catches.
            if (Free(p.x, p.z, clearance)) {
                // The height comes from the ground, not from the path point. On failure `at` is
                // left as it was, so callers must test the result before using it.
                at = {p.x, ground.Height(p.x, p.z), p.z};
                return true;
            }
        }
        return false;
    }
    // A spot anywhere on the ground.
    bool Anywhere(float clearance, glm::vec3& at) const {
        // Keeps 20 m in from the grid's edge, inside the 10 m border that Free demands. In these
        // vec2 values y holds the world's z.
        const glm::vec2 lo = ground.min() + 20.0f, hi = ground.max() - 20.0f;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const float x = rng.Range(lo.x, hi.x), z = rng.Range(lo.y, hi.y);
            if (Free(x, z, clearance)) {
                at = {x, ground.Height(x, z), z};
                return true;
            }
        }
        return false;
    }
    // Tests a single point, so a caller must add the object's own size to the clearance or test
    // several points of its footprint.
    bool Free(float x, float z, float clearance) const {
        const glm::vec2 lo = ground.min() + 10.0f, hi = ground.max() - 10.0f;
        if (x < lo.x || z < lo.y || x > hi.x || z > hi.y) return false;
        return ground.ClearOfRoad(x, z, clearance);
    }
};

// Drops the triangles lying wholly under the ground (each corner a few centimetres below it), which
// no camera above it can see: the undersides of bushes, rocks and snow banks set into the ground,
// and the floors of stands and buildings.
void DropBuried(Mesh& mesh, const CourseGround& ground) {
    constexpr float kBuried = 0.05f;
    // Each vertex is tested once, since neighbouring triangles share them.
    std::vector<bool> under(mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        const glm::vec3 p = mesh.vertices[v];
        under[v] = p.y < ground.Height(p.x, p.z) - kBuried;
    }
    // Compacts the index list in place. `kept` never passes t, so no index is overwritten before
    // it is read. The vertices stay, merely unreferenced, which keeps the remaining indices valid.
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // One corner above the limit is enough to keep a triangle, so shapes are not cut open
        // where they meet the ground.
        if (under[a] && under[b] && under[c]) continue;
        mesh.indices[kept++] = a;
        mesh.indices[kept++] = b;
        mesh.indices[kept++] = c;
    }
    mesh.indices.resize(kept);
}

// Drops the triangles facing straight down: the undersides of what sits on something (the crowd
// on its tiers), which only a camera inside what it sits on could see.
void DropUndersides(Mesh& mesh) {
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const glm::vec3 n =
            glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        // n is not normalised, so the limit is scaled by its length instead. A cosine of 0.99
        // allows about 8 degrees off straight down. A triangle without area gives 0 < 0 and is
        // kept.
        if (n.y < -0.99f * glm::length(n)) continue;
        mesh.indices[kept++] = a;
        mesh.indices[kept++] = b;
        mesh.indices[kept++] = c;
    }
    mesh.indices.resize(kept);
}

std::shared_ptr<Material> Textured(std::shared_ptr<Texture> texture, float specular) {
    auto m = Material::Create(glm::vec4(1.0f), std::move(texture));
    m->specular = specular;
    return m;
}

void AddTree(Mesh& wood, Mesh& leaves, glm::vec3 at, Random& rng) {
    const float scale = rng.Range(0.8f, 1.3f);
    // Starts 0.3 m underground so that no gap shows on a slope. The top ends inside the crown, so
    // the caps are left off: at scale 1 the trunk reaches 2.3 m, while the round crown begins near
    // 1.5 m and the cone at 1.6 m.
    AddCylinder(wood, at - glm::vec3(0, 0.3f, 0), {0, 1, 0}, 0.25f * scale, 2.6f * scale, 6,
                Rgb(0.36f, 0.25f, 0.16f), false);
    const glm::vec4 green = glm::mix(Rgb(0.16f, 0.38f, 0.14f), Rgb(0.32f, 0.52f, 0.18f), rng.Value());
    // The round crown draws more random numbers than the cone, so this choice also affects every
    // later item.
    if (rng.Value() < 0.5f) {
        AddBlob(leaves, at + glm::vec3(0, 3.6f * scale, 0), glm::vec3(2.3f, 2.1f, 2.3f) * scale,
                rng.Range(0, 6), green, rng, 0.12f);
    } else {
        AddCone(leaves, at + glm::vec3(0, 1.6f * scale, 0), 2.2f * scale, 5.5f * scale, 8, green);
    }
}

void AddPine(Mesh& wood, Mesh& leaves, glm::vec3 at, Random& rng) {
    const float scale = rng.Range(0.8f, 1.5f);
    AddCylinder(wood, at - glm::vec3(0, 0.3f, 0), {0, 1, 0}, 0.22f * scale, 1.6f * scale, 6,
                Rgb(0.30f, 0.22f, 0.16f), false);
    const glm::vec4 green = glm::mix(Rgb(0.08f, 0.22f, 0.16f), Rgb(0.14f, 0.30f, 0.20f), rng.Value());
    const glm::vec4 snow = Rgb(0.93f, 0.95f, 0.98f);
    // At scale 1 the green tiers start 1.0, 2.65 and 4.3 m up with radii of 2.3, 1.66 and 1.19 m.
    // Each is 3 m high, so they overlap and the last one ends at 7.3 m.
    float y = 1.0f * scale, radius = 2.3f * scale;
    for (int tier = 0; tier < 3; ++tier) {
        const float height = 3.0f * scale;
        AddCone(leaves, at + glm::vec3(0, y, 0), radius, height, 8, green);
        // A cap of snow over the upper part of each tier.
        AddCone(leaves, at + glm::vec3(0, y + height * 0.55f, 0), radius * 0.47f, height * 0.47f, 8, snow);
        y += height * 0.55f;
        radius *= 0.72f;
    }
}

// Tiers of seats with a crowd, facing the road from its left at the start.
void AddGrandstand(Mesh& stand, Mesh& crowd, const kit::RacePath& path, const CourseGround& ground,
                   float distance, float lateral, float length, Random& rng, std::vector<CourseProp>& props) {
    // `lateral` has to be negative: the tiers step back along -right, which leads away from the
    // road only on its left side.
    const kit::RacePath::Sample s = path.At(distance);
    const glm::mat3 axes = FlatFrame(s.tangent);
    const glm::vec3 right = axes[0], forward = axes[2];
    const glm::vec3 front = s.point + right * lateral;  // the stand's front edge, on its centre
    constexpr int kTiers = 5;
    constexpr float kDepth = 1.4f, kRise = 0.8f;
    // Takes the lowest ground under six points, the front and back edges at both ends and the
    // middle, then goes 0.3 m deeper so that the stand does not float on a slope.
    float base = 1e9f;
    for (float k : {-0.5f, 0.0f, 0.5f})
        for (float back : {0.0f, float(kTiers) * kDepth}) {
            const glm::vec3 p = front + forward * (k * length) - right * back;
            base = std::min(base, ground.Height(p.x, p.z));
        }
    base -= 0.3f;
    const glm::vec4 concrete = Rgb(0.62f, 0.63f, 0.66f);
    const glm::vec4 palette[] = {Rgb(0.90f, 0.25f, 0.22f), Rgb(0.95f, 0.80f, 0.25f),
                                 Rgb(0.25f, 0.45f, 0.85f), Rgb(0.95f, 0.95f, 0.95f),
                                 Rgb(0.20f, 0.65f, 0.45f), Rgb(0.98f, 0.55f, 0.20f)};
    for (int t = 0; t < kTiers; ++t) {
        // Each tier is a solid block from the base up, 0.8 m higher than the one in front. The
        // first ends 1.4 m above the base and the fifth 4.6 m.
        const float top = base + 0.6f + kRise * float(t + 1);
        const glm::vec3 centre = front - right * (kDepth * (float(t) + 0.5f)) + glm::vec3(0, 0, 0);
        AddBox(stand, {centre.x, (base + top) * 0.5f, centre.z}, {kDepth, top - base, length}, axes,
               concrete);
        // Spectators are 0.45 m wide and 0.62 m apart, which leaves gaps between them. A 40 m
        // stand has 64 places on each tier.
        for (float x = -length * 0.5f + 0.4f; x < length * 0.5f - 0.4f; x += 0.62f) {
            // Leaves about 18 in 100 places empty. An empty place draws no colour.
            if (rng.Value() < 0.18f) continue;
            const glm::vec3 seat = centre + forward * x + glm::vec3(0, top + 0.45f, 0);
            AddBox(crowd, seat, {0.4f, 0.9f, 0.45f}, axes, palette[rng.Below(6)]);
        }
    }
    // A roof on posts over the back tiers.
    const float roofY = base + 0.6f + kRise * float(kTiers) + 3.2f;
    // The posts stand on the back edge, 7 m behind the front, and end at the middle of the roof
    // slab's 0.3 m thickness, so they join it without a gap.
    const glm::vec3 back = front - right * (kDepth * float(kTiers));
    // Steps of 0.25 are exact in floating point, so k reaches 0.5 and the fifth post is not lost
    // to rounding.
    for (float k = -0.5f; k <= 0.5f; k += 0.25f) {
        const glm::vec3 p = back + forward * (k * length);
        AddBox(stand, {p.x, (base + roofY) * 0.5f, p.z}, {0.35f, roofY - base, 0.35f}, axes, concrete);
    }
    // Centred over the tiers and 1 m larger than them both ways, so it overhangs by 0.5 m on each
    // side.
    const glm::vec3 roof = front - right * (kDepth * float(kTiers) * 0.5f);
    AddBox(stand, {roof.x, roofY, roof.z}, {kDepth * float(kTiers) + 1.0f, 0.3f, length + 1.0f}, axes,
           Rgb(0.10f, 0.15f, 0.28f));
    // A long stand does not fit one circle, so five entries run along its middle, each with half
    // the 7 m depth plus 0.5 m as its radius, which is 4 m.
    for (float k = -0.5f; k <= 0.5f; k += 0.25f) {
        const glm::vec3 p = front - right * (kDepth * float(kTiers) * 0.5f) + forward * (k * length);
        props.push_back({{p.x, base, p.z}, kDepth * float(kTiers) * 0.5f + 0.5f});
    }
}

void PlaceGrass(const CourseDesc& desc, const Placer& place, GameObject& root,
                std::vector<CourseProp>& props) {
    auto wood = std::make_shared<Mesh>(), leaves = std::make_shared<Mesh>(),
         bushes = std::make_shared<Mesh>();
    auto hay = std::make_shared<Mesh>(), stand = std::make_shared<Mesh>(), crowd = std::make_shared<Mesh>();
    Random& rng = place.rng;
    glm::vec3 at;
    // The first 170 tries keep near the road and the other 70 may land anywhere on the ground.
    for (int i = 0; i < 240; ++i) {
        const bool near = i < 170;
        // The spot is the trunk's centre, so 2.5 m is added to the 3 m gap to leave room for the
        // crown.
        const float clearance = BeyondVerge(desc, 3.0f + 2.5f);
        if (!(near ? place.Near(clearance, 90.0f, at) : place.Anywhere(clearance, at))) continue;
        AddTree(*wood, *leaves, at, rng);
        // The radius is fixed, as AddTree draws the scale itself and does not report it.
        props.push_back({at, 2.8f});
    }
    for (int i = 0; i < 110; ++i) {
        // Drawn before the spot is sought because the clearance depends on it.
        const float radius = rng.Range(0.9f, 1.6f);
        if (!place.Near(BeyondVerge(desc, 1.0f + radius), 50.0f, at)) continue;
        // With a radius of 1 m the centre is 0.35 m up and the half height 0.75 m, so the bush
        // sinks about 0.4 m into the ground. DropBuried later removes what is wholly hidden.
        AddBlob(*bushes, at + glm::vec3(0, radius * 0.35f, 0), glm::vec3(radius, radius * 0.75f, radius),
                rng.Range(0, 6), glm::mix(Rgb(0.20f, 0.40f, 0.15f), Rgb(0.35f, 0.48f, 0.16f), rng.Value()),
                rng);
        props.push_back({at, radius});
    }
    // Round bales in threes beyond the verge on the outside of bends, where riders look.
    const auto& path = place.path;
    // The limit of 200 tries ends the loop on a course with few bends, where 14 groups might never
    // be found.
    for (int group = 0, tries = 0; group < 14 && tries < 200; ++tries) {
        const float d = rng.Range(0.0f, path.length());
        const kit::RacePath::Sample s = path.At(d);
        // Skips straights and gentle bends, those with a radius above 120 m.
        if (std::abs(s.curvature) < 1.0f / 120.0f) continue;
        const float side = s.curvature > 0.0f ? -1.0f : 1.0f;
        bool placed = false;
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 p = path.OffsetPoint(d + float(k) * 1.6f, side * BeyondVerge(desc, 3.5f));
            // Asks for 1.3 m less than the offset used above. Distance is measured to the straight
            // lines between path samples, so demanding the full offset could reject good spots on
            // a bend or through rounding.
            if (!place.Free(p.x, p.z, BeyondVerge(desc, 2.2f))) continue;
            // Flattened so the bale lies level, and normalised because AddCylinder multiplies the
            // axis by the length.
            const glm::vec3 axis = glm::normalize(glm::vec3(s.tangent.x, 0, s.tangent.z));
            // This is the bale's centre. With a radius of 0.7 m and a height of 0.65 m it settles
            // 5 cm into the ground.
            const glm::vec3 base{p.x, place.ground.Height(p.x, p.z) + 0.65f, p.z};
            AddCylinder(*hay, base - axis * 0.6f, axis, 0.7f, 1.2f, 10, Rgb(0.86f, 0.72f, 0.36f));
            props.push_back({{p.x, base.y, p.z}, 0.8f});
            placed = true;
        }
        // A group counts as soon as one of its three bales found room.
        if (placed) ++group;
    }
    // The grandstand faces the start from the left, a little past the line.
    const float standLength = 40.0f, standLateral = -BeyondVerge(desc, 3.5f);
    // Tests the front and back edges every 5 m. The 7 m must match the depth of the tiers in
    // AddGrandstand. One blocked point leaves the whole stand out, and its two meshes stay empty.
    bool clear = true;
    for (float k = -0.5f; k <= 0.5f; k += 0.125f)
        for (float back : {0.0f, 7.0f}) {
            const glm::vec3 p =
                path.OffsetPoint(desc.startDistance + 22.0f + k * standLength, standLateral - back);
            clear = clear && place.Free(p.x, p.z, BeyondVerge(desc, 2.5f));
        }
    if (clear)
        AddGrandstand(*stand, *crowd, path, place.ground, desc.startDistance + 22.0f, standLateral,
                      standLength, rng, props);

    // Must run before AddMeshObject, which fills the attributes and marks the mesh as changed.
    for (Mesh* mesh : {bushes.get(), stand.get()}) DropBuried(*mesh, place.ground);
    DropUndersides(*crowd);
    GameObject& setting = root.AddChild("Setting");
    AddMeshObject(setting, "Trunks", wood, PaintMaterial(0.05f));
    AddMeshObject(setting, "Crowns", leaves, PaintMaterial(0.05f));
    AddMeshObject(setting, "Bushes", bushes, PaintMaterial(0.05f));
    AddMeshObject(setting, "HayBales", hay, PaintMaterial(0.1f));
    AddMeshObject(setting, "Grandstand", stand, PaintMaterial(0.15f));
    AddMeshObject(setting, "Crowd", crowd, PaintMaterial(0.1f));
}

void PlaceSnow(const CourseDesc& desc, const Placer& place, GameObject& root,
               std::vector<CourseProp>& props) {
    auto wood = std::make_shared<Mesh>(), leaves = std::make_shared<Mesh>(), rocks = std::make_shared<Mesh>();
    auto banks = std::make_shared<Mesh>();
    Random& rng = place.rng;
    glm::vec3 at;
    for (int i = 0; i < 280; ++i) {
        const float clearance = BeyondVerge(desc, 3.0f + 2.3f);
        if (!(i < 200 ? place.Near(clearance, 100.0f, at) : place.Anywhere(clearance, at))) continue;
        AddPine(*wood, *leaves, at, rng);
        props.push_back({at, 2.6f});
    }
    for (int i = 0; i < 70; ++i) {
        // Drawn first, as both clearances below include it. Rocks further out keep 20 m plus their
        // radius from the centre line, whatever the road's width.
        const float radius = rng.Range(0.8f, 2.6f);
        if (!(i < 50 ? place.Near(BeyondVerge(desc, 1.5f + radius), 70.0f, at)
                     : place.Anywhere(radius + 20.0f, at)))
            continue;
        // Centred on the ground's surface, so about half of each rock lies below it and is left to
        // DropBuried.
        AddBlob(*rocks, at, glm::vec3(radius, radius * 0.7f, radius * 0.85f), rng.Range(0, 6),
                glm::mix(Rgb(0.40f, 0.42f, 0.46f), Rgb(0.56f, 0.57f, 0.60f), rng.Value()), rng, 0.25f);
        props.push_back({at, radius});
    }
    // Banks of ploughed snow lining the verges, with gaps.
    const auto& path = place.path;
    // A bank is about 10 m long, so a step of 13 m leaves some 3 m between neighbours even when
    // none is skipped.
    for (float d = 0.0f; d < path.length(); d += 13.0f) {
        for (float side : {-1.0f, 1.0f}) {
            if (rng.Value() < 0.35f) continue;
            // A bank is 1.4 m to each side, or 1.54 m with the 10% jitter, so beside a straight
            // its near side stays at least 1.26 m beyond the verge.
            const glm::vec3 p = path.OffsetPoint(d, side * BeyondVerge(desc, 2.8f));
            if (!place.Free(p.x, p.z, BeyondVerge(desc, 1.2f))) continue;
            const glm::vec3 t = path.TangentAt(d);
            // AddBlob turns its local +Z by this yaw, so the 5 m radius runs along the road.
            const float yaw = std::atan2(t.x, t.z);
            AddBlob(*banks, {p.x, place.ground.Height(p.x, p.z) - 0.2f, p.z},
                    {1.4f, rng.Range(0.7f, 1.1f), 5.0f}, yaw, Rgb(0.95f, 0.96f, 0.99f), rng, 0.1f);
            props.push_back({p, 1.4f});
        }
    }
    for (Mesh* mesh : {rocks.get(), banks.get()}) DropBuried(*mesh, place.ground);
    GameObject& setting = root.AddChild("Setting");
    AddMeshObject(setting, "Trunks", wood, PaintMaterial(0.05f));
    AddMeshObject(setting, "Pines", leaves, PaintMaterial(0.05f));
    AddMeshObject(setting, "Rocks", rocks, PaintMaterial(0.1f));
    AddMeshObject(setting, "SnowBanks", banks, PaintMaterial(0.2f));
}

void PlaceCity(const CourseDesc& desc, const Placer& place, GameObject& root,
               std::vector<CourseProp>& props) {
    auto blocks = std::make_shared<Mesh>(), poles = std::make_shared<Mesh>(),
         lamps = std::make_shared<Mesh>();
    Random& rng = place.rng;
    const auto& ground = place.ground;
    const glm::vec4 walls[] = {Rgb(0.85f, 0.78f, 0.66f), Rgb(0.72f, 0.45f, 0.36f), Rgb(0.62f, 0.68f, 0.76f),
                               Rgb(0.80f, 0.80f, 0.78f), Rgb(0.66f, 0.58f, 0.50f)};
    const float clearance = BeyondVerge(desc, 4.0f);
    constexpr float kLot = 26.0f;
    const glm::vec2 lo = ground.min() + 30.0f, hi = ground.max() - 30.0f;
    for (float z = lo.y; z < hi.y; z += kLot)
        for (float x = lo.x; x < hi.x; x += kLot) {
            if (rng.Value() < 0.12f) continue;
            // Neighbouring buildings cannot overlap. Their centres are at least 26 - 3 = 23 m
            // apart after the shifts below, and two of the widest need 11.5 + 11.5 = 23 m.
            const float w = rng.Range(12.0f, kLot - 3.0f), d = rng.Range(12.0f, kLot - 3.0f);
            const glm::vec2 c{x + rng.Range(-1.5f, 1.5f), z + rng.Range(-1.5f, 1.5f)};
            // Checks the corners, the edge midpoints and the centre, since a clear centre alone
            // could still leave a corner over the road. Here c.y is the world's z.
            bool free = true;
            for (float fx : {-0.5f, 0.0f, 0.5f})
                for (float fz : {-0.5f, 0.0f, 0.5f})
                    free = free && place.Free(c.x + fx * w, c.y + fz * d, clearance);
            if (!free) continue;
            // Taller away from the road, so the skyline rises behind the street.
            const float away = std::min(1.0f, (ground.RoadDistance(c.x, c.y) - clearance) / 120.0f);
            // A building at the clearance limit is 9 to 18 m high. At 60 m beyond it `away` is
            // 0.5, which adds up to 18 m, and from 120 m on up to 36 m.
            const float h = rng.Range(9.0f, 18.0f) + away * rng.Range(0.0f, 36.0f);
            // Starts half a metre below the lowest corner so that no wall floats on a slope. The
            // height is counted from there.
            float base = 1e9f;
            for (float fx : {-0.5f, 0.5f})
                for (float fz : {-0.5f, 0.5f})
                    base = std::min(base, ground.Height(c.x + fx * w, c.y + fz * d));
            base -= 0.5f;
            // The texture repeats every 12 m, so a wall 18 m high shows one and a half repeats.
            AddBox(*blocks, {c.x, base + h * 0.5f, c.y}, {w, h, d}, glm::mat3(1.0f), walls[rng.Below(5)],
                   12.0f);
            // The radius is half the diagonal, so the circle holds the whole footprint: 12 by 16 m
            // gives 10 m.
            props.push_back({{c.x, base, c.y}, 0.5f * std::sqrt(w * w + d * d)});
        }
    // Street lights on the pavement's outer edge, leaning their lamps over the road.
    const auto& path = place.path;
    const float lateral = desc.width * 0.5f + kKerbWidth + VergeWidth(desc.environment) - 0.6f;
    int n = 0;
    // n also advances when a lamp is skipped, so a gap does not disturb the alternation of sides.
    for (float d = 5.0f; d < path.length() - 5.0f; d += 32.0f, ++n) {
        const float side = (n % 2) ? 1.0f : -1.0f;
        const glm::vec3 p = path.OffsetPoint(d, side * lateral);
        // The post stands inside the verge's outer edge, so a clearance from BeyondVerge would
        // reject every lamp.
        if (!place.Free(p.x, p.z, desc.width * 0.5f + 3.2f)) continue;
        const kit::RacePath::Sample s = path.At(d);
        const float y = ground.Height(p.x, p.z) - 0.3f;
        AddCylinder(*poles, {p.x, y, p.z}, {0, 1, 0}, 0.12f, 7.6f, 6, Rgb(0.25f, 0.26f, 0.28f));
        const glm::vec3 toward = -s.right * side;
        // Half the 1.8 m arm's length from the post, so the arm starts at the post's axis. Its
        // height of 7.4 m is just under the post's 7.6 m.
        const glm::vec3 arm = glm::vec3(p.x, y + 7.4f, p.z) + toward * 0.9f;
        // The third axis is the cross product of the first two. A mirrored frame would turn the
        // box's faces inward.
        AddBox(*poles, arm, {1.8f, 0.12f, 0.12f}, glm::mat3(toward, {0, 1, 0}, glm::cross(toward, {0, 1, 0})),
               Rgb(0.25f, 0.26f, 0.28f));
        // Hangs at the arm's far end. FlatFrame turns the vector given here back into `toward` as
        // its first axis, so the 0.7 m side points along the arm.
        AddBox(*lamps, arm + toward * 0.9f - glm::vec3(0, 0.12f, 0), {0.7f, 0.16f, 0.35f},
               FlatFrame(glm::cross(toward, glm::vec3(0, 1, 0))), Rgb(1.0f, 0.86f, 0.55f));
        props.push_back({p, 0.3f});
    }
    DropBuried(*blocks, ground);
    GameObject& setting = root.AddChild("Setting");
    AddMeshObject(setting, "Buildings", blocks, Textured(WindowTexture(desc.seed), 0.2f));
    AddMeshObject(setting, "LampPosts", poles, PaintMaterial(0.3f));
    auto glow = PaintMaterial(0.0f);
    // Unlit, so the lamps keep their warm colour whatever the scene's light.
    glow->lit = false;
    AddMeshObject(setting, "Lamps", lamps, glow);
}

}  // namespace

void DressGrass(const CourseDesc& desc, const kit::RacePath& path, const CourseGround& ground,
                GameObject& root, std::vector<CourseProp>& props) {
    // Spreads neighbouring seeds apart and keeps seed 0 from starting at zero: seed 0 gives
    // 2891336453 and seed 1 gives 3639132858.
    Random rng(desc.seed * 747796405u + 2891336453u);
    PlaceGrass(desc, {path, ground, rng}, root, props);
}

void DressSnow(const CourseDesc& desc, const kit::RacePath& path, const CourseGround& ground,
               GameObject& root, std::vector<CourseProp>& props) {
    // The same formula as in DressGrass, so a seed starts Random alike in each setting.
    Random rng(desc.seed * 747796405u + 2891336453u);
    PlaceSnow(desc, {path, ground, rng}, root, props);
}

void DressCity(const CourseDesc& desc, const kit::RacePath& path, const CourseGround& ground,
               GameObject& root, std::vector<CourseProp>& props) {
    Random rng(desc.seed * 747796405u + 2891336453u);
    PlaceCity(desc, {path, ground, rng}, root, props);
}

GameObject& AddMeshObject(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                          std::shared_ptr<Material> material) {
    GameObject& object = parent.AddChild(name);
    // The child is returned even then, so the caller gets a valid reference, but it has no
    // MeshRenderer.
    if (!mesh || mesh->indices.empty()) return object;  // nothing of the kind was placed
    mesh->FillMissingAttributes();
    mesh->MarkChanged();
    auto& renderer = object.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    renderer.castShadows = false;
    return object;
}

std::shared_ptr<Material> PaintMaterial(float specular) {
    auto m = Material::Create(glm::vec4(1.0f));
    m->specular = specular;
    return m;
}

}  // namespace ks::content::course
