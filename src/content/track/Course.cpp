// Building a course: the tarmac swept along the path, kerbs on the bends, verges, the ground and
// their colliders, barriers on the tightest bends, the grid, the gantry and the checkpoint arches.
#include "content/track/Course.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <glm/gtc/quaternion.hpp>

#include "content/track/CourseDressing.h"
#include "content/track/CourseGround.h"
#include "content/track/CourseMesh.h"
#include "content/track/CourseTextures.h"
#include "content/track/Environments.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "kit/race/CrowdNoise.h"

namespace ks::content {

using namespace course;

namespace {

// The grid: first row this far behind the line, rows this far apart, the right-hand bike of a
// row this much further back.
constexpr float kFirstRow = 6.0f;
constexpr float kRowGap = 8.0f;
constexpr float kStagger = 4.0f;

constexpr float kKerbCurvature = 1.0f / 90.0f;     // bends tighter than this get kerbs
constexpr float kBarrierCurvature = 1.0f / 40.0f;  // and tighter than this a barrier outside
constexpr float kKerbHump = 0.05f;
constexpr float kPaintLift = 0.03f;  // painted lines sit just above the tarmac, clear of depth fighting
constexpr float kVergeFall = 0.32f;  // the verge slopes down under the ground (which lies 0.3 below)
constexpr float kAsphaltRepeat = 16.0f;

const glm::vec4 kWhite{0.95f, 0.95f, 0.95f, 1.0f};
const glm::vec4 kBlack{0.08f, 0.08f, 0.09f, 1.0f};
const glm::vec4 kKerbRed{0.80f, 0.12f, 0.12f, 1.0f};
const glm::vec4 kAccent{0.988f, 0.639f, 0.067f, 1.0f};  // the game's orange
const glm::vec4 kNavy{0.078f, 0.129f, 0.239f, 1.0f};
const glm::vec4 kSteel{0.55f, 0.57f, 0.60f, 1.0f};

// A point of a segment of the path: `t` of the way from sample i to the next, `lateral` to the
// right, `lift` up. The same arguments always give the same point, so neighbouring quads meet.
struct Frame {
    const kit::RacePath& path;
    // Between samples every edge is the straight chord of its ends, so a strip split along its
    // length (kerb stripes) meets an unsplit neighbour (the tarmac) without a sliver between them.
    glm::vec3 Point(std::size_t i, float t, float lateral, float lift = 0.0f) const {
        const auto& s = path.samples();
        const auto& a = s[i % s.size()];
        const auto& b = s[(i + 1) % s.size()];
        const glm::vec3 from = a.point + a.right * lateral, to = b.point + b.right * lateral;
        return glm::mix(from, to, std::clamp(t, 0.0f, 1.0f)) + glm::vec3(0, lift, 0);
    }
    // Distance along the path at a segment's start, continuing past the end of a loop.
    float Along(std::size_t i, float t) const {
        const auto& s = path.samples();
        const float a = s[i % s.size()].distance;
        const float b = i + 1 < s.size() ? s[i + 1].distance : path.length();
        return a + (b - a) * t;
    }
};

std::size_t SegmentCount(const kit::RacePath& path) {
    const std::size_t n = path.samples().size();
    if (n < 2) return 0;
    return path.closed() ? n : n - 1;
}

// One flag per segment, widened by `grow` segments each way; runs shorter than `minimum` dropped.
std::vector<bool> BendSegments(const kit::RacePath& path, float curvature, int grow, int minimum) {
    const auto& s = path.samples();
    const std::size_t count = SegmentCount(path);
    std::vector<bool> raw(count, false), out(count, false);
    for (std::size_t i = 0; i < count; ++i)
        raw[i] = std::max(std::abs(s[i].curvature), std::abs(s[(i + 1) % s.size()].curvature)) > curvature;
    auto index = [&](long k) -> long {
        const long n = long(count);
        return path.closed() ? ((k % n) + n) % n : k;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (!raw[i]) continue;
        for (long k = long(i) - grow; k <= long(i) + grow; ++k)
            if (const long j = index(k); j >= 0 && j < long(count)) out[std::size_t(j)] = true;
    }
    // Short runs are flicker on a straight's wobble, not bends.
    for (std::size_t i = 0; i < count;) {
        if (!out[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < count && out[j]) ++j;
        if (int(j - i) < minimum && !(path.closed() && (i == 0 || j == count)))
            std::fill(out.begin() + long(i), out.begin() + long(j), false);
        i = j;
    }
    return out;
}

// A quad between laterals lo < hi over part of segment i, facing up.
void AddBand(Mesh& mesh, const Frame& f, std::size_t i, float t0, float t1, float lo, float hi, float liftLo,
             float liftHi, glm::vec4 colour, glm::vec2 uLoHi, float vRepeat) {
    const float v0 = f.Along(i, t0) / vRepeat, v1 = f.Along(i, t1) / vRepeat;
    AddQuad(mesh, f.Point(i, t0, lo, liftLo), f.Point(i, t1, lo, liftLo), f.Point(i, t1, hi, liftHi),
            f.Point(i, t0, hi, liftHi), colour, {uLoHi.x, v0}, {uLoHi.y, v1});
}

// A painted rectangle on the road between distances and laterals.
void Paint(Mesh& mesh, const kit::RacePath& path, float d0, float d1, float l0, float l1, glm::vec4 colour) {
    auto at = [&](float d, float l) { return path.OffsetPoint(d, l) + glm::vec3(0, kPaintLift, 0); };
    AddQuad(mesh, at(d0, l0), at(d1, l0), at(d1, l1), at(d0, l1), colour);
}

void Append(std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices, const Mesh& mesh) {
    const auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (std::uint32_t k : mesh.indices) indices.push_back(base + k);
}

std::shared_ptr<Mesh> Finished(std::shared_ptr<Mesh> mesh) {
    mesh->FillMissingAttributes();
    mesh->MarkChanged();
    return mesh;
}

void Place(GameObject& object, glm::vec3 at, glm::vec3 forward) {
    object.transform().SetLocalPosition(at);
    object.transform().SetLocalRotation(glm::quat_cast(FlatFrame(forward)));
}

// A quad between laterals lo < hi from the start of segment `first` to the end of segment `last`,
// facing up: one segment's band, or a straight run's drawn as one.
void AddRunBand(Mesh& mesh, const Frame& f, std::size_t first, std::size_t last, float lo, float hi,
                float liftLo, float liftHi, glm::vec4 colour, glm::vec2 uLoHi, float vRepeat) {
    const float v0 = f.Along(first, 0) / vRepeat, v1 = f.Along(last, 1) / vRepeat;
    AddQuad(mesh, f.Point(first, 0, lo, liftLo), f.Point(last, 1, lo, liftLo), f.Point(last, 1, hi, liftHi),
            f.Point(first, 0, hi, liftHi), colour, {uLoHi.x, v0}, {uLoHi.y, v1});
}

// How far a sample may stray from the straight line between a run's ends, metres, and the longest
// run: a run draws the same pixels as its segments would, in a fraction of the triangles.
constexpr float kStraightTolerance = 0.002f;
constexpr std::size_t kLongestRun = 24;

// Tarmac, kerbs or shoulders, verges; one collider for all three so wheels ride exactly on what
// is drawn. The collider has every segment; what is drawn joins the segments of a straight
// without kerbs into long quads, each strip over the same runs, so no edge of one ends partway
// along another's and nothing opens between them.
void BuildRoad(const CourseDesc& desc, const kit::RacePath& path, GameObject& root) {
    const float half = path.width() * 0.5f, verge = VergeWidth(desc.environment);
    const Frame f{path};
    const std::size_t count = SegmentCount(path);
    const auto kerbs = BendSegments(path, kKerbCurvature, 3, 6);
    const float repeat = path.length() / std::max(1.0f, std::round(path.length() / kAsphaltRepeat));
    const auto& s = path.samples();

    // The verge's outer edge of segment i on a side: it stops short of the bend's centre on the
    // inside, so it never folds over itself.
    auto vergeEdge = [&](std::size_t i, float side) {
        float far = half + kKerbWidth + verge;
        for (std::size_t j : {i, (i + 1) % s.size()})
            if (s[j].curvature * side > 1e-4f) far = std::min(far, 0.9f / (s[j].curvature * side));
        return std::max(far, half + kKerbWidth + 0.5f);
    };
    // Whether segments first..last-1 draw as one quad: no kerbs, one verge edge, and every sample
    // between on the line from the first's start to the last's end at each strip's edges. How far
    // a sample strays is affine in the lateral, so the verges' outer edges stray the most.
    auto straight = [&](std::size_t first, std::size_t last) {
        const float left = vergeEdge(first, -1.0f), right = vergeEdge(first, 1.0f);
        for (std::size_t i = first; i < last; ++i)
            if (kerbs[i] || vergeEdge(i, -1.0f) != left || vergeEdge(i, 1.0f) != right) return false;
        for (std::size_t k = first + 1; k < last; ++k) {
            const float t = float(k - first) / float(last - first);
            for (float lateral : {-left, right}) {
                const glm::vec3 on = glm::mix(f.Point(first, 0, lateral), f.Point(last - 1, 1, lateral), t);
                if (glm::length(f.Point(k, 0, lateral) - on) > kStraightTolerance) return false;
            }
        }
        return true;
    };

    auto build = [&](bool joinStraights, Mesh& road, Mesh& kerb, Mesh& shoulder) {
        for (std::size_t i = 0; i < count;) {
            std::size_t last = i;  // the run's last segment
            if (joinStraights)
                while (last + 1 < count && last + 1 - i < kLongestRun && straight(i, last + 2)) ++last;
            AddRunBand(road, f, i, last, -half, half, 0, 0, kWhite, {0, 1}, repeat);
            for (float side : {-1.0f, 1.0f}) {
                const float in = side * half, out = side * (half + kKerbWidth), mid = (in + out) * 0.5f;
                const float lo = std::min(in, out), hi = std::max(in, out);
                if (kerbs[i]) {
                    // Two stripes a segment, each a low hump, red and white in turn.
                    for (int k = 0; k < 2; ++k) {
                        const glm::vec4 c = ((i * 2 + std::size_t(k)) % 2) ? kWhite : kKerbRed;
                        const float t0 = 0.5f * float(k), t1 = t0 + 0.5f;
                        AddBand(kerb, f, i, t0, t1, std::min(in, mid), std::max(in, mid),
                                side < 0 ? kKerbHump : 0, side < 0 ? 0 : kKerbHump, c, {0, 1}, 4.0f);
                        AddBand(kerb, f, i, t0, t1, std::min(mid, out), std::max(mid, out),
                                side < 0 ? 0 : kKerbHump, side < 0 ? kKerbHump : 0, c, {0, 1}, 4.0f);
                    }
                } else {
                    AddRunBand(shoulder, f, i, last, lo, hi, 0, 0, kWhite, {lo / 4.0f, hi / 4.0f}, 4.0f);
                }
                const float a = side * (half + kKerbWidth), b = side * vergeEdge(i, side);
                AddRunBand(shoulder, f, i, last, std::min(a, b), std::max(a, b), side < 0 ? -kVergeFall : 0,
                           side < 0 ? 0 : -kVergeFall, kWhite, {std::min(a, b) / 4.0f, std::max(a, b) / 4.0f},
                           4.0f);
            }
            i = last + 1;
        }
    };
    auto road = std::make_shared<Mesh>(), kerb = std::make_shared<Mesh>(),
         shoulder = std::make_shared<Mesh>();
    build(true, *road, *kerb, *shoulder);

    auto asphalt = Material::Create(glm::vec4(1.0f), AsphaltTexture(desc.seed));
    asphalt->name = "Asphalt";
    asphalt->specular = 0.08f;
    GameObject& roadObject = AddMeshObject(root, "Road", Finished(road), asphalt);
    AddMeshObject(roadObject, "Kerbs", Finished(kerb), PaintMaterial(0.15f));
    AddMeshObject(roadObject, "Verge", Finished(shoulder),
                  EnvironmentOf(desc.environment).VergeMaterial(desc.seed));

    Mesh fineRoad, fineKerb, fineShoulder;
    build(false, fineRoad, fineKerb, fineShoulder);
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    for (const Mesh* m : {&fineRoad, &fineKerb, &fineShoulder}) Append(vertices, indices, *m);
    roadObject.AddComponent<MeshCollider>(std::move(vertices), std::move(indices));
}

// Low walls outside the tightest bends, each piece its own static box so a bike glances off it.
void BuildBarriers(const CourseDesc& desc, const kit::RacePath& path, const CourseGround& ground,
                   GameObject& root) {
    const auto& s = path.samples();
    const std::size_t count = SegmentCount(path);
    const auto tight = BendSegments(path, kBarrierCurvature, 6, 4);
    const float half = path.width() * 0.5f;
    const float lateral = half + kKerbWidth + VergeWidth(desc.environment) + 0.8f;
    const glm::vec4 band = EnvironmentOf(desc.environment).barrierBand;

    GameObject& barriers = root.AddChild("Barriers");
    auto mesh = std::make_shared<Mesh>();
    int piece = 0;
    for (std::size_t i = 0; i < count; i += 2) {
        if (!tight[i]) continue;
        // Outside of the bend: away from its centre, which lies on the curvature's side.
        float bend = 0.0f;
        for (int k = -8; k <= 8; ++k) {
            const long j = long(i) + k;
            if (path.closed() || (j >= 0 && j < long(s.size())))
                bend += s[std::size_t((j + long(s.size())) % long(s.size()))].curvature;
        }
        const float side = bend > 0.0f ? -1.0f : 1.0f;
        const float d0 = s[i].distance, d1 = d0 + 2.0f * (path.length() / float(s.size()));
        const glm::vec3 a = path.OffsetPoint(d0, side * lateral), b = path.OffsetPoint(d1, side * lateral);
        const glm::vec3 mid = (a + b) * 0.5f;
        // Never across another stretch of the road.
        if (!ground.ClearOfRoad(mid.x, mid.z, half + kKerbWidth + 1.5f)) continue;
        const float base = ground.Height(mid.x, mid.z) - 0.2f;
        const glm::vec3 along = b - a;
        const float length = glm::length(glm::vec2(along.x, along.z)) + 0.15f;
        const glm::vec3 centre{mid.x, base + 0.55f, mid.z};
        const glm::mat3 axes = FlatFrame(along);
        AddBox(*mesh, centre, {0.6f, 1.1f, length}, axes, (piece % 2) ? kWhite : band);

        GameObject& wall = barriers.AddChild("Barrier" + std::to_string(piece));
        Place(wall, centre, along);
        wall.AddComponent<BoxCollider>(glm::vec3(0.6f, 1.1f, length));
        ++piece;
    }
    if (piece > 0) AddMeshObject(barriers, "BarrierMesh", Finished(mesh), PaintMaterial(0.2f));
}

// Two posts and a chequered banner across the road, in the gantry's own frame (+Z along the road).
std::shared_ptr<Mesh> GantryMesh(float span) {
    auto mesh = std::make_shared<Mesh>();
    const float postX = span * 0.5f, bottom = 5.0f, top = 6.6f, square = 0.8f;
    for (float side : {-1.0f, 1.0f}) AddBox(*mesh, {side * postX, 3.2f, 0}, {0.5f, 7.4f, 0.5f}, kSteel);
    AddBox(*mesh, {0, top + 0.15f, 0}, {span + 0.5f, 0.3f, 0.5f}, kNavy);
    const int columns = int(std::round((span - 0.5f) / square)), rows = 2;
    const float width = (span - 0.5f) / float(columns), height = (top - bottom) / float(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const glm::vec4 colour = ((r + c) % 2) ? kBlack : kWhite;
            const float x0 = -postX + 0.25f + width * float(c), x1 = x0 + width;
            const float y0 = bottom + height * float(r), y1 = y0 + height;
            // Facing the riders as they come (-Z) and as they go (+Z).
            AddQuad(*mesh, {x0, y0, -0.06f}, {x0, y1, -0.06f}, {x1, y1, -0.06f}, {x1, y0, -0.06f}, colour);
            AddQuad(*mesh, {x1, y0, 0.06f}, {x1, y1, 0.06f}, {x0, y1, 0.06f}, {x0, y0, 0.06f}, colour);
        }
    return Finished(mesh);
}

// An arch over the road in the game's colours, with nothing on the tarmac.
std::shared_ptr<Mesh> ArchMesh(float span) {
    auto mesh = std::make_shared<Mesh>();
    const float postX = span * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        AddBox(*mesh, {side * postX, 2.6f, 0}, {0.45f, 6.2f, 0.45f}, kAccent);
        AddBox(*mesh, {side * postX, 0.1f, 0}, {0.9f, 0.6f, 0.9f}, kNavy);
    }
    AddBox(*mesh, {0, 5.5f, 0}, {span + 0.45f, 0.9f, 0.35f}, kNavy);
    AddBox(*mesh, {0, 5.5f, 0}, {span - 0.6f, 0.25f, 0.4f}, kAccent);
    return Finished(mesh);
}

void BuildStartAndFinish(const kit::RacePath& path, Course& course, GameObject& root) {
    const float half = path.width() * 0.5f;
    const float span = path.width() + 2.0f * kKerbWidth + 1.2f;
    auto paint = std::make_shared<Mesh>();

    // The chequered line where the race is won, two squares deep.
    const float line = course.finishDistance;
    const int across = std::max(2, int(std::round(path.width() / 0.5f)));
    const float sq = path.width() / float(across);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < across; ++c) {
            const float d0 = line - 0.75f + 0.5f * float(r);
            Paint(*paint, path, d0, d0 + 0.5f, -half + sq * float(c), -half + sq * float(c + 1),
                  ((r + c) % 2) ? kBlack : kWhite);
        }
    if (course.startDistance != course.finishDistance)
        Paint(*paint, path, course.startDistance - 0.2f, course.startDistance + 0.2f, -half, half, kWhite);

    // Grid boxes open towards the rider: a front bar and two sides.
    for (const GridSlot& slot : course.grid) {
        const float lateral =
            glm::dot(slot.position - path.PointAt(slot.distance), path.At(slot.distance).right);
        const float front = slot.distance + 1.4f;
        Paint(*paint, path, front - 0.15f, front, lateral - 1.1f, lateral + 1.1f, kWhite);
        for (float side : {-1.1f, 0.95f})
            Paint(*paint, path, front - 2.6f, front - 0.15f, lateral + side, lateral + side + 0.15f, kWhite);
    }
    AddMeshObject(root, "RoadPaint", Finished(paint), PaintMaterial(0.1f));

    const kit::RacePath::Sample at = path.At(line);
    GameObject& gantry = root.AddChild("StartGantry");
    Place(gantry, at.point, at.tangent);
    AddMeshObject(gantry, "GantryMesh", GantryMesh(span), PaintMaterial(0.3f));
    // The crowd by the line, off the road's right side where the stands would be.
    GameObject& crowd = gantry.AddChild("Crowd");
    crowd.transform().SetLocalPosition({span * 0.5f + 8.0f, 2.0f, 0.0f});
    crowd.AddComponent<kit::CrowdNoise>();

    GameObject& finish = root.AddChild("FinishLine");
    Place(finish, at.point, at.tangent);
    auto& trigger = finish.AddComponent<BoxCollider>(glm::vec3(path.width() + 2.0f * kKerbWidth, 4.0f, 1.5f));
    trigger.SetCenter({0, 2.0f, 0});
    trigger.SetTrigger(true);
    course.finishLine = &finish;

    auto arch = ArchMesh(span);
    auto archMaterial = PaintMaterial(0.3f);
    for (std::size_t k = 0; k < course.checkpoints.size(); ++k) {
        const kit::RacePath::Sample c = path.At(course.checkpoints[k]);
        GameObject& gate = root.AddChild("Checkpoint" + std::to_string(k));
        Place(gate, c.point, c.tangent);
        AddMeshObject(gate, "ArchMesh", arch, archMaterial);
        course.checkpointGates.push_back(&gate);
    }
}

// The course is drawn from square cells on the ground, one mesh per look and cell, so the frustum
// drops whatever lies behind the camera or beyond the fog instead of drawing a whole lap for a
// glimpse, while neighbouring meshes that look alike (trunks, crowns and bushes; bales and the
// crowd) share a draw. Measured on "Race Track": 120 m cells sent 37 % of the course's triangles
// wholly outside the view; 60 m cells send a fifth fewer triangles for two fifths more draws, and
// cells from 30 to 60 m cost the same, the draws they add eating what they save.
constexpr float kCellSize = 60.0f;
// The ground's cells: the draw distance keeps or drops a whole cell, and the ground's bigger ones
// carry the far hills out to the fog, where smaller ones would open sky beneath the skyline.
constexpr float kHorizonCellSize = 120.0f;

// Materials that would draw the same pixels: one of them can stand for all.
bool SameLook(const Material& a, const Material& b) {
    return a.color == b.color && a.mainTexture == b.mainTexture && a.textureScale == b.textureScale &&
           a.lit == b.lit && a.transparent == b.transparent && a.specular == b.specular && a.fog == b.fog;
}

}  // namespace

// The opaque meshes of one look are put in the course's space and cut by cell, each piece drawn
// with the look's first material. The old renderers let go of their meshes; colliders keep their own copies.
void CutIntoCells(GameObject& root, const GameObject* ground) {
    struct Look {
        std::shared_ptr<Material> material;
        std::vector<MeshRenderer*> renderers;
        bool horizon = false;
    };
    std::vector<Look> looks;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        const std::shared_ptr<Material> m = r->material();
        if (!r->mesh || !r->mesh->IsValid() || r->mesh->indices.empty() || !m || m->transparent) continue;
        auto look = std::find_if(looks.begin(), looks.end(),
                                 [&](const Look& l) { return SameLook(*l.material, *m); });
        if (look == looks.end()) look = looks.insert(looks.end(), Look{m, {}});
        look->renderers.push_back(r);
        look->horizon = look->horizon || &r->gameObject() == ground;
    }
    if (looks.empty()) return;

    const glm::mat4 toCourse = glm::inverse(root.transform().localToWorldMatrix());
    GameObject& cellsObject = root.AddChild("Cells");
    // Every triangle of a look in the course's space, and the numbering of its vertices by cell:
    // large arrays, sized once for each look and kept for the next, since fresh ones would each be
    // faulted in page by page (and grown by doubling, copied over several times).
    Mesh all;
    std::vector<std::uint32_t> remap, seen, counted;
    for (Look& look : looks) {
        all.vertices.clear();
        all.normals.clear();
        all.uv.clear();
        all.colors.clear();
        all.indices.clear();
        std::size_t vertexCount = 0, indexCount = 0;
        for (const MeshRenderer* r : look.renderers) {
            vertexCount += r->mesh->vertices.size();
            indexCount += r->mesh->indices.size();
        }
        all.vertices.reserve(vertexCount);
        all.normals.reserve(vertexCount);
        all.uv.reserve(vertexCount);
        all.colors.reserve(vertexCount);
        all.indices.reserve(indexCount);
        // Where each part's indices end.
        std::vector<std::string> names;
        std::vector<std::size_t> ends;
        names.reserve(look.renderers.size());
        ends.reserve(look.renderers.size());
        for (MeshRenderer* r : look.renderers) {
            const Mesh& mesh = *r->mesh;
            const glm::mat4 m = toCourse * r->transform().localToWorldMatrix();
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
            const bool still = m == glm::mat4(1.0f);
            const auto base = std::uint32_t(all.vertices.size());
            const std::size_t n = mesh.vertices.size();
            for (std::size_t v = 0; v < n; ++v) {
                all.vertices.push_back(still ? mesh.vertices[v]
                                             : glm::vec3(m * glm::vec4(mesh.vertices[v], 1.0f)));
                const glm::vec3 normal = mesh.normals.size() == n ? mesh.normals[v] : glm::vec3(0, 1, 0);
                all.normals.push_back(still ? normal : glm::normalize(normalMatrix * normal));
                all.uv.push_back(mesh.uv.size() == n ? mesh.uv[v] : glm::vec2(0.0f));
                all.colors.push_back(mesh.colors.size() == n ? mesh.colors[v] : glm::vec4(1.0f));
            }
            const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
            for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
                all.indices.insert(all.indices.end(),
                                   {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
            }
            names.push_back(r->gameObject().name());
            ends.push_back(all.indices.size());
            r->mesh = nullptr;
            r->SetEnabled(false);
        }
        // Each triangle goes to the cell its centre lies in, so the pieces meet exactly.
        const float size = look.horizon ? kHorizonCellSize : kCellSize;
        const std::size_t triangles = all.indices.size() / 3;
        std::map<std::pair<int, int>, std::vector<std::uint32_t>> byCell;  // ordered: the same each run
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t* tri = &all.indices[t * 3];
            const glm::vec3 c = (all.vertices[tri[0]] + all.vertices[tri[1]] + all.vertices[tri[2]]) / 3.0f;
            byCell[{int(std::floor(c.x / size)), int(std::floor(c.z / size))}].push_back(std::uint32_t(t));
        }

        // Each cell's own vertices, numbered as first used; `seen` marks the cell that numbered one.
        remap.resize(all.vertices.size());
        seen.assign(all.vertices.size(), UINT32_MAX);
        counted.assign(all.vertices.size(), UINT32_MAX);
        const std::string name = look.renderers.front()->gameObject().name();
        std::uint32_t k = 0;
        for (const auto& [at, tris] : byCell) {
            auto mesh = std::make_shared<Mesh>();
            // Counted first, so each array is allocated once at its size.
            std::size_t used = 0;
            for (const std::uint32_t t : tris)
                for (std::size_t corner = 0; corner < 3; ++corner)
                    if (std::uint32_t& mark = counted[all.indices[std::size_t(t) * 3 + corner]]; mark != k) {
                        mark = k;
                        ++used;
                    }
            mesh->indices.reserve(tris.size() * 3);
            mesh->vertices.reserve(used);
            mesh->normals.reserve(used);
            mesh->uv.reserve(used);
            mesh->colors.reserve(used);
            std::vector<std::pair<std::string, std::size_t>> parts;
            std::size_t part = 0;
            for (const std::uint32_t t : tris) {
                while (std::size_t(t) * 3 >= ends[part]) ++part;
                if (parts.empty() || parts.back().first != names[part]) parts.push_back({names[part], 0});
                ++parts.back().second;
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    const std::uint32_t from = all.indices[std::size_t(t) * 3 + corner];
                    if (seen[from] != k) {
                        seen[from] = k;
                        remap[from] = std::uint32_t(mesh->vertices.size());
                        mesh->vertices.push_back(all.vertices[from]);
                        mesh->normals.push_back(all.normals[from]);
                        mesh->uv.push_back(all.uv[from]);
                        mesh->colors.push_back(all.colors[from]);
                    }
                    mesh->indices.push_back(remap[from]);
                }
            }
            GameObject& object = cellsObject.AddChild(name + "Cell" + std::to_string(k++));
            auto& piece = object.AddComponent<MeshRenderer>(Finished(mesh), look.material);
            piece.castShadows = false;
            object.AddComponent<CellContents>().parts = std::move(parts);
        }
    }
}

float VergeWidth(Environment environment) {
    return EnvironmentOf(environment).vergeWidth;
}

float GridDepth(int index) {
    index = std::max(0, index);
    return kFirstRow + kRowGap * float(index / 2) + kStagger * float(index % 2);
}

GridSlot Course::GridSlotAt(int index) const {
    GridSlot slot;
    if (!path || path->empty()) return slot;
    index = std::max(0, index);
    const int side = index % 2;
    const float d = path->Wrap(startDistance + gridLead - GridDepth(index));
    const kit::RacePath::Sample s = path->At(d);
    const float lateral = (side == 0 ? -0.25f : 0.25f) * path->width();
    slot.position = s.point + s.right * lateral;
    slot.forward = s.tangent;
    slot.distance = d;
    return slot;
}

Course LayOutCourse(const CourseDesc& desc) {
    Course course;
    auto path = std::make_shared<kit::RacePath>(desc.points, desc.width, desc.closed);
    course.path = path;
    if (path->empty()) return course;

    const int slots = std::max(0, desc.gridSlots);
    const float gridDepth = kFirstRow + kRowGap * float(std::max(0, (slots - 1) / 2)) + kStagger + 4.0f;
    if (path->closed()) {
        course.startDistance = path->Wrap(desc.startDistance);
        course.finishDistance = course.startDistance;
        course.gridLead = std::clamp(desc.gridLead, 0.0f, path->length() * 0.25f);
    } else {
        // Point to point: the grid needs road behind the line, the finish a run-out after it.
        course.startDistance = std::clamp(desc.startDistance, gridDepth, path->length() * 0.5f);
        course.finishDistance = std::max(course.startDistance, path->length() - std::max(0.0f, desc.runOut));
    }
    for (int i = 0; i < slots; ++i) course.grid.push_back(course.GridSlotAt(i));

    // Evenly spread over the lap (or the run to the finish), the finish itself not among them.
    const float raceLength = path->closed() ? path->length() : course.finishDistance - course.startDistance;
    const int checkpoints = std::max(0, desc.checkpointCount);
    for (int k = 1; k <= checkpoints; ++k)
        course.checkpoints.push_back(
            path->Wrap(course.startDistance + raceLength * float(k) / float(checkpoints + 1)));
    return course;
}

std::future<void> PaintCourseAhead(const CourseDesc& desc) {
    return std::async(std::launch::async, [seed = desc.seed, environment = desc.environment] {
        const EnvironmentResource& look = EnvironmentOf(environment);
        std::vector<std::shared_ptr<Texture>> textures{course::AsphaltTexture(seed),
                                                       look.GroundMaterial(seed)->mainTexture,
                                                       look.VergeMaterial(seed)->mainTexture};
        if (environment == Environment::City) textures.push_back(course::WindowTexture(seed));  // its blocks
        course::HoldPainted(std::move(textures));
    });
}

Course BuildCourse(const CourseDesc& desc, GameObject& parent) {
    Course course = LayOutCourse(desc);
    course.root = &parent.AddChild(desc.name.empty() ? std::string("Course") : desc.name);
    if (!course.path || course.path->empty()) return course;
    const auto path = course.path;
    const EnvironmentResource& environment = EnvironmentOf(desc.environment);

    GameObject& root = *course.root;
    if (desc.lit) environment.LightCourse(root);

    CourseGround::Shape shape;
    shape.band = path->width() * 0.5f + kKerbWidth + VergeWidth(desc.environment) + 1.5f + 2.0f * shape.cell;
    const CourseGround ground(*path, shape, environment.GroundRoll(desc.seed, *path));
    GameObject& groundObject =
        AddMeshObject(root, "Ground", ground.BuildMesh(8.0f), environment.GroundMaterial(desc.seed));
    std::vector<glm::vec3> groundVertices = ground.Vertices();
    course.lowestGround = groundVertices.empty() ? 0.0f : groundVertices.front().y;
    for (const glm::vec3& v : groundVertices) course.lowestGround = std::min(course.lowestGround, v.y);
    groundObject.AddComponent<MeshCollider>(std::move(groundVertices), ground.Indices());

    BuildRoad(desc, *path, root);
    BuildBarriers(desc, *path, ground, root);
    BuildStartAndFinish(*path, course, root);
    if (environment.dress) environment.dress(desc, *path, ground, root, course.props);
    // Cells only let a renderer leave out what is off the screen: where nobody watches (headless)
    // the course keeps its parts.
    if (const Engine* engine = Engine::Current(); !engine || engine->watched())
        CutIntoCells(root, &groundObject);
    // The course is merged into a few large meshes whose blob shadows would be discs across the
    // whole map: only what rides on it casts one, laid on the road by its own wheels.
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) r->castShadows = false;
    return course;
}

}  // namespace ks::content
