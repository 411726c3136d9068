// Where the triangles of a race frame come from: ten seconds of a race from twelve seconds in (the
// field spread and racing), each frame's renderers kept or dropped as the renderer does (the
// frustum and the level's draw distance) and their triangles counted by kind: what each course
// cell was cut from, bikes and riders by level of detail, and anything else by its object's name.
// The counters are triangles a frame, averaged over the frames; the time is a headless frame's.
//
//     build/bench_view_triangles --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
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

void Count(std::map<std::string, double>& kinds) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->mesh || !r->material() || !InView(*r, *camera)) continue;
        const double triangles = double(r->mesh->indices.size() / 3);
        if (const auto* cell = r->gameObject().GetComponent<content::CellContents>()) {
            // A lighter copy of the cell shares its triangles out as the full one did.
            double full = 0.0;
            for (const auto& [name, count] : cell->parts) full += double(count);
            for (const auto& [name, count] : cell->parts) kinds[name] += triangles * double(count) / full;
        } else if (std::string kind = RiderKind(*r); !kind.empty()) {
            kinds[kind] += triangles;
        } else {
            kinds[r->gameObject().name()] += triangles;
        }
    }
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
        double total = 0.0;
        for (const auto& [kind, triangles] : kinds) {
            state.counters[kind] = triangles / double(state.iterations());
            total += triangles;
        }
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
