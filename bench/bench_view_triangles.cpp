// Where the triangles of a race frame come from: ten seconds of a race from twelve seconds in (the
// field spread and racing), each frame's renderers kept or dropped as the renderer does (the
// frustum and the level's draw distance) and their triangles counted by kind: what each course
// cell was cut from, bikes and riders by level of detail, and anything else by its object's name.
// The counters are triangles a frame, averaged over the frames; the time is a headless frame's.
// Of what the course sends, "KIND out" counts the triangles lying wholly outside the view (every
// corner beyond one plane of the frustum) and "KIND back" those facing away, which the rasteriser
// shades the corners of and then throws away, and "KIND far" those in view beyond 150 m, where a
// lighter copy would do; "course draws" counts the course's meshes sent a
// frame and "draws" every run of one material and mesh (one instanced draw each).
//
//     build/bench_view_triangles --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "content/Scenes.h"
#include "content/TrackScene.h"
#include "content/levels/LevelViewerScene.h"
#include "content/track/Course.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "kit/KitKeys.h"
#include "support/Viewer.h"

namespace {

using namespace ks;

// Whether the renderer would draw `r` from `camera`: its bounding sphere in front of every plane
// of the view and within the draw distance.
bool InView(const MeshRenderer& r, const Camera& camera) {
    const glm::mat4 m = camera.viewProjectionMatrix();
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const Bounds b = r.worldBounds();
    const glm::vec3 c = b.center();
    const float radius = glm::length(b.extents());
    const glm::vec3 eye = camera.transform().position();
    const float reach = std::min(camera.farClipPlane, QualitySettings::current().drawDistance);
    if (glm::length(c - eye) - radius > reach) return false;
    for (const glm::vec4& p : {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2})
        if (glm::dot(glm::vec3(p), c) + p.w < -radius * glm::length(glm::vec3(p))) return false;
    return true;
}

// A bike's or rider's renderer: "bike" or "rider" and its group's level; empty for anything else.
std::string RiderKind(const MeshRenderer& r) {
    bool rider = false;
    for (const GameObject* o = &r.gameObject(); o; o = o->parent()) {
        rider = rider || o->CompareTag("NP");
        if (const auto* lod = o->GetComponent<LodGroup>())
            return std::string(rider ? "rider" : "bike") + (lod->level() == 0 ? " near" : " far") +
                   std::to_string(lod->level());
    }
    return {};
}

// Each triangle of a course cell that the frustum or the facing throws away, by the part it was
// cut from.
void CountWaste(const MeshRenderer& r, const content::CellContents& cell, const Camera& camera,
                std::map<std::string, double>& kinds) {
    const Mesh& mesh = *r.mesh;
    const glm::mat4 model = r.transform().localToWorldMatrix();
    const glm::mat4 clip = camera.viewProjectionMatrix() * model;
    const glm::vec3 eye = glm::vec3(glm::inverse(model) * glm::vec4(camera.transform().position(), 1.0f));
    std::vector<int> outside(mesh.vertices.size());  // a bit a plane the corner lies beyond
    for (std::size_t v = 0; v < outside.size(); ++v) {
        const glm::vec4 p = clip * glm::vec4(mesh.vertices[v], 1.0f);
        outside[v] = (p.x < -p.w) | (p.x > p.w) << 1 | (p.y < -p.w) << 2 | (p.y > p.w) << 3 |
                     (p.z < -p.w) << 4 | (p.z > p.w) << 5;
    }
    std::size_t t = 0;
    for (const auto& [name, count] : cell.parts) {
        double out = 0.0, back = 0.0, far = 0.0;
        for (std::size_t end = std::min(t + count, mesh.indices.size() / 3); t < end; ++t) {
            const std::uint32_t* tri = &mesh.indices[t * 3];
            if (outside[tri[0]] & outside[tri[1]] & outside[tri[2]]) {
                ++out;
                continue;
            }
            const glm::vec3 a = mesh.vertices[tri[0]], b = mesh.vertices[tri[1]], c = mesh.vertices[tri[2]];
            back += glm::dot(glm::cross(b - a, c - a), eye - a) <= 0.0f;
            far += glm::length((a + b + c) / 3.0f - eye) > 150.0f;
        }
        kinds[name + " out"] += out;
        kinds[name + " back"] += back;
        kinds[name + " far"] += far;
    }
}

void Count(std::map<std::string, double>& kinds) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    std::set<std::pair<const Material*, const Mesh*>> runs;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->mesh || !r->material() || !InView(*r, *camera)) continue;
        runs.insert({r->material().get(), r->mesh.get()});
        const double triangles = double(r->mesh->indices.size() / 3);
        if (const auto* cell = r->gameObject().GetComponent<content::CellContents>()) {
            // A lighter copy of the cell shares its triangles out as the full one did.
            double full = 0.0;
            for (const auto& [name, count] : cell->parts) full += double(count);
            for (const auto& [name, count] : cell->parts) kinds[name] += triangles * double(count) / full;
            if (triangles == full) CountWaste(*r, *cell, *camera, kinds);
            ++kinds["course draws"];
        } else if (std::string kind = RiderKind(*r); !kind.empty()) {
            kinds[kind] += triangles;
        } else {
            kinds[r->gameObject().name()] += triangles;
        }
    }
    kinds["draws"] += double(runs.size());
}

void Census(benchmark::State& state, const std::string& scene) {
    Log::Init({.console = false});
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    prefs.SetInt(kit::keys::Opponents, 5);
    prefs.SetInt(kit::keys::Laps, 50);
    content::SetTrackAutopilot(true);
    QualitySettings::SetQualityLevel(QualitySettings::kSoftwareDefaultLevel);
    {
        Engine engine;
        engine.AddModule<Viewer>();
        content::RegisterScenes(engine);
        engine.LoadScene(scene);
        engine.RunFor(12.0);
        std::map<std::string, double> kinds;
        for (auto _ : state) {
            engine.Step(1.0 / 60);
            Count(kinds);
        }
        double total = 0.0, out = 0.0, back = 0.0;
        for (const auto& [kind, triangles] : kinds) {
            state.counters[kind] = triangles / double(state.iterations());
            if (kind.ends_with(" out"))
                out += triangles;
            else if (kind.ends_with(" back"))
                back += triangles;
            else if (!kind.ends_with("draws") && !kind.ends_with(" far"))
                total += triangles;
        }
        state.counters["course out"] = out / double(state.iterations());
        state.counters["course back"] = back / double(state.iterations());
        state.counters["all"] = total / double(state.iterations());
        state.SetLabel(scene + ", " + QualitySettings::current().name);
    }
    content::SetTrackAutopilot(false);
    PlayerPrefs::Use(nullptr);
}

// "Race Track", then a mid-game level with hazards in each environment.
BENCHMARK_CAPTURE(Census, RaceTrack, std::string(content::kRaceTrackScene))->Iterations(600);
BENCHMARK_CAPTURE(Census, Level8Grass, std::string(content::kLevelViewerScene) + " 8 Grass")->Iterations(600);
BENCHMARK_CAPTURE(Census, Level8Snow, std::string(content::kLevelViewerScene) + " 8 Snow")->Iterations(600);
BENCHMARK_CAPTURE(Census, Level8City, std::string(content::kLevelViewerScene) + " 8 City")->Iterations(600);

}  // namespace
