// Draws a mesh with its materials where its object is. A mesh holds one set of triangles, so one
// material is used; extra materials are kept for game code that swaps them.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <optional>
#include <vector>

namespace ks {

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
        materials.push_back(std::move(mat));
    }

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;  // a blob shadow on the ground below it
    // The box, in the object's own space, whose footprint the blob shadow covers instead of the
    // mesh's bounds: parts that move (a spinning wheel) cast none and a still part speaks for
    // them. A renderer with a shadow area and no mesh casts the shadow alone and draws nothing.
    std::optional<Bounds> shadowArea;
    // World height of the ground under it, for a caster that knows better than the scene's flat
    // shadow ground (a bike on a hilly road); the blob lies there and fades as the caster rises.
    std::optional<float> shadowGround;

    // The first material, or null.
    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(std::shared_ptr<Material> m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials.front() = std::move(m);
    }
    // The mesh's bounds in world space (an axis-aligned box round the transformed corners).
    Bounds worldBounds() const;
    // What the blob shadow covers, in world space: the shadow area when set, else worldBounds().
    Bounds shadowBounds() const;

    // Every renderer that is enabled and active, in the order they became so.
    static const std::vector<MeshRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
