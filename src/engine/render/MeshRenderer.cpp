/*
 * Keeps the list of enabled renderers and works out their boxes in world space. Enabling appends
 * to the list and disabling erases from it, so code looping over All() must not do either
 * meanwhile. Boxes are computed afresh from the transform at each call.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace ks {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return Registry();
}

void MeshRenderer::OnEnable() {
    Registry().push_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(Registry(), this);
}

namespace {

// The extents of a rotated box: the absolute matrix times the local extents.
Bounds Transformed(const glm::mat4& m, const Bounds& local) {
    const glm::vec3 c(m * glm::vec4(local.center(), 1.0f));
    const glm::vec3 e = local.extents();
    glm::vec3 world(0.0f);
    // A unit cube turned 45 degrees about Y reaches 0.5 * 0.707 + 0.5 * 0.707 = 0.707 along X.
    for (int i = 0; i < 3; ++i) world += glm::abs(glm::vec3(m[i])) * e[i];
    return {c - world, c + world};
}

}  // namespace

Bounds MeshRenderer::worldBounds() const {
    const glm::mat4 m = transform().localToWorldMatrix();
    if (!mesh) {
        const glm::vec3 p(m[3]);
        return {p, p};
    }
    return Transformed(m, mesh->bounds());
}

Bounds MeshRenderer::shadowBounds() const {
    return shadowArea ? Transformed(transform().localToWorldMatrix(), *shadowArea) : worldBounds();
}

}  // namespace ks
