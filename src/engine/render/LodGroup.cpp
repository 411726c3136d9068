/*
 * Swaps renderers' meshes for coarser ones as the main camera moves away, and builds such meshes
 * by merging vertices on a grid. Add stores an entry with its levels at hand or still being made
 * in a future. LateUpdate adopts finished ones, rebuilds the levels of a mesh replaced from
 * outside, then picks one level for the whole group, which Show and Give put on the renderers.
 * pending_ counts the entries still holding a future, so whatever drops a future must lower it.
 */
#include "engine/render/LodGroup.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace ks {

void LodGroup::Add(MeshRenderer& renderer, std::vector<std::shared_ptr<Mesh>> levels) {
    if (levels.empty()) levels.push_back(renderer.mesh);
    entries_.push_back({Ref<MeshRenderer>(renderer), std::move(levels)});
    Show(level_);
}

void LodGroup::Add(MeshRenderer& renderer, std::shared_future<std::vector<Levels>> made, std::size_t index) {
    entries_.push_back({Ref<MeshRenderer>(renderer), {renderer.mesh}, nullptr, std::move(made), index});
    ++pending_;
    Show(level_);
}

void LodGroup::Adopt(Entry& e) {
    const std::vector<Levels>& made = e.made.get();
    // Made from the mesh the renderer had when added: one replaced since gets its own levels from
    // the next LateUpdate instead.
    const bool replaced = e.renderer && e.renderer->mesh != e.shown;
    // Taken only when the finished set starts with this entry's own level 0; otherwise the entry
    // keeps the levels it has.
    if (!replaced && e.index < made.size() && !made[e.index].empty() &&
        made[e.index].front() == e.levels.front())
        e.levels = made[e.index];
    e.made = {};
    --pending_;
}

void LodGroup::Show(int level) {
    level_ = std::clamp(level, 0, int(distances.size()));
    for (Entry& e : entries_) Give(e);
}

void LodGroup::Give(Entry& e) {
    if (!e.renderer) return;
    // Level 0 is already in hand and needs no wait; for a coarser level, Adopt blocks in get()
    // until the future is ready.
    if (e.made.valid() && level_ > 0) Adopt(e);
    // An entry with fewer levels stays on its coarsest: with two levels, group level 3 shows index
    // 1. This relies on levels never being empty, which each place that fills it ensures.
    const int shown = std::min(level_, int(e.levels.size()) - 1);
    if (e.levels[std::size_t(shown)]) e.renderer->mesh = e.levels[std::size_t(shown)];
    // Remembered so that LateUpdate can tell, by comparing pointers, when other code has replaced
    // the mesh.
    e.shown = e.renderer->mesh;
}

// With limits 20 and 50 and hysteresis 0.1, level 0 gives way to 1 beyond 22, and 1 returns to 0
// below 18. In between the current level stays, so a camera hovering near 20 does not flip meshes
// every frame.
int LodGroup::PickLevel(int current, float distance, const std::vector<float>& distances, float hysteresis) {
    const int count = int(distances.size());
    current = std::clamp(current, 0, count);
    hysteresis = std::clamp(hysteresis, 0.0f, 0.9f);
    // Step out while past the next limit's far edge, in while short of the current one's near edge.
    while (current < count && distance > distances[std::size_t(current)] * (1.0f + hysteresis)) ++current;
    while (current > 0 && distance < distances[std::size_t(current - 1)] * (1.0f - hysteresis)) --current;
    return current;
}

void LodGroup::LateUpdate() {
    const Camera* camera = Camera::main();
    if (pending_)
        for (Entry& e : entries_)
            if (e.made.valid() && e.made.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                Adopt(e);
    if (!camera || entries_.empty()) return;
    float distance = glm::length(camera->transform().position() - transform().position());
    const float half = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f;
    // Scaled by the field of view, so the limits hold for a 60 degree view: at 90 degrees, 10
    // units count as about 17.3.
    distance *= std::tan(half) / std::tan(glm::radians(30.0f));
    for (Entry& e : entries_) {
        if (!e.renderer || e.renderer->mesh == e.shown || !e.renderer->mesh || cells.empty()) continue;
        // Replaced from outside since the group last gave it a mesh: that mesh is the new level 0.
        if (e.made.valid()) {
            // These levels were made from the mesh that has been replaced, so they are dropped
            // unread.
            e.made = {};
            --pending_;
        }
        e.levels = {e.renderer->mesh};
        for (float cell : cells) e.levels.push_back(SimplifiedMesh(*e.renderer->mesh, cell));
        Give(e);
    }
    const int next = PickLevel(level_, distance, distances, hysteresis);
    if (next != level_) Show(next);
}

std::shared_ptr<Mesh> SimplifiedMesh(const Mesh& source, float cell) {
    auto out = std::make_shared<Mesh>();
    const std::size_t n = source.vertices.size();
    if (n == 0 || cell <= 0.0f || !source.IsValid()) {
        *out = source;
        return out;
    }
    const bool hasNormals = source.normals.size() == n, hasUv = source.uv.size() == n,
               hasColours = source.colors.size() == n;
    // One key per grid cell and the axis the normal mostly points along, so the edges of a box
    // stay hard while a round part folds down to a few sides.
    auto key = [&](std::size_t i) {
        // Rounding down keeps the cells beside zero apart: with cell 0.5, -0.2 falls in cell -1
        // and 0.2 in cell 0.
        const glm::ivec3 c = glm::ivec3(glm::floor(source.vertices[i] / cell));
        std::uint64_t dir = 0;
        if (hasNormals) {
            const glm::vec3 n = source.normals[i], a = glm::abs(n);
            const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
            dir = std::uint64_t(axis * 2 + (n[axis] < 0.0f ? 1 : 0));
        }
        // Three axes of 19 bits fill bits 0 to 56, and the direction sits above them. Cell numbers
        // from -262144 to 262143 keep distinct patterns; -1 becomes 0x7FFFF.
        auto bits = [](int v) { return std::uint64_t(std::uint32_t(v) & 0x7FFFFu); };
        return bits(c.x) | bits(c.y) << 19 | bits(c.z) << 38 | dir << 57;
    };
    std::unordered_map<std::uint64_t, std::uint32_t> cluster;
    std::vector<std::uint32_t> remap(n);
    std::vector<float> weight;
    for (std::size_t i = 0; i < n; ++i) {
        auto [it, fresh] = cluster.try_emplace(key(i), std::uint32_t(out->vertices.size()));
        const std::uint32_t c = it->second;
        remap[i] = c;
        if (fresh) {
            out->vertices.push_back(glm::vec3(0.0f));
            out->normals.push_back(glm::vec3(0.0f));
            out->uv.push_back(glm::vec2(0.0f));
            out->colors.push_back(glm::vec4(0.0f));
            weight.push_back(0.0f);
        }
        out->vertices[c] += source.vertices[i];
        if (hasNormals) out->normals[c] += source.normals[i];
        out->uv[c] += hasUv ? source.uv[i] : glm::vec2(0.0f);
        // White when the source has no colours, so the average comes out as 1.
        out->colors[c] += hasColours ? source.colors[i] : glm::vec4(1.0f);
        weight[c] += 1.0f;
    }
    for (std::size_t c = 0; c < out->vertices.size(); ++c) {
        out->vertices[c] /= weight[c];
        out->uv[c] /= weight[c];
        out->colors[c] /= weight[c];
        // Summed normals are brought back to unit length; a sum that cancels out, or a source
        // without normals, gives straight up.
        const float len = glm::length(out->normals[c]);
        out->normals[c] = len > 1e-6f ? out->normals[c] / len : glm::vec3(0, 1, 0);
    }
    std::unordered_set<std::uint64_t> seen;
    for (std::size_t t = 0; t + 2 < source.indices.size(); t += 3) {
        const std::uint32_t a = remap[source.indices[t]], b = remap[source.indices[t + 1]],
                            c = remap[source.indices[t + 2]];
        if (a == b || b == c || a == c) continue;
        // Faces that fold onto the same three vertices the same way round are drawn once.
        std::array<std::uint32_t, 3> t3{a, b, c};
        // Rotating rather than sorting keeps the winding: (5, 2, 9) becomes (2, 9, 5), while its
        // back face (5, 9, 2) becomes (2, 5, 9) and is kept as well.
        std::rotate(t3.begin(), std::min_element(t3.begin(), t3.end()), t3.end());
        if (!seen.insert(std::uint64_t(t3[0]) << 42 ^ std::uint64_t(t3[1]) << 21 ^ t3[2]).second) continue;
        out->indices.insert(out->indices.end(), {a, b, c});
    }
    // Kept for the race's length: give back what growing one vertex at a time left spare.
    for (auto* spare : {&out->vertices, &out->normals}) spare->shrink_to_fit();
    out->uv.shrink_to_fit();
    out->colors.shrink_to_fit();
    out->indices.shrink_to_fit();
    out->MarkChanged();
    return out;
}

}  // namespace ks
