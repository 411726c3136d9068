// Levels of detail: a group swaps the meshes of the renderers under its object between a full
// model near the camera and lighter ones further away. Level 0 is each renderer's own mesh;
// level i is shown from `distances[i-1]` on. A small band around each limit keeps the level that
// is showing, so a model hovering at a limit never flickers between two levels.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

#include <future>
#include <memory>
#include <vector>

namespace ks {

class MeshRenderer;

class LodGroup : public Component {
  public:
    // Where each further level starts, in metres from the camera at a 60 degree view (a narrower
    // view moves the limits out, as the model then looks bigger); ascending.
    std::vector<float> distances;
    float hysteresis = 0.1f;  // the band each side of a limit, as a fraction of it
    // The merge cell of each further level (see SimplifiedMesh). When given, a renderer whose mesh
    // is replaced from outside (a rider dressed in other colours) has its lighter levels made
    // again from the new mesh, so the far copies never bring the old one back.
    std::vector<float> cells;

    // Gives `renderer` a mesh per level; `levels[0]` should be its own. A level it has no mesh for
    // shows the nearest finer one. A renderer destroyed later is skipped.
    void Add(MeshRenderer& renderer, std::vector<std::shared_ptr<Mesh>> levels);
    // The same with levels still being made (on a worker): `made.get()[index]`. The renderer keeps
    // its own mesh until they are ready, looked for each frame and waited for only when a lighter
    // level is wanted first, so a load need not make every far copy in its own frame.
    using Levels = std::vector<std::shared_ptr<Mesh>>;
    void Add(MeshRenderer& renderer, std::shared_future<std::vector<Levels>> made, std::size_t index);
    // Shows `level` (clamped to the levels there are) on every renderer of the group.
    void Show(int level);
    int level() const { return level_; }

    // The level to show at `distance` when `current` is showing.
    static int PickLevel(int current, float distance, const std::vector<float>& distances, float hysteresis);

    // The main camera's distance picks the level, once the camera has moved for the frame.
    void LateUpdate() override;

  private:
    struct Entry {
        Ref<MeshRenderer> renderer;
        std::vector<std::shared_ptr<Mesh>> levels;
        std::shared_ptr<Mesh> shown;                   // what the group last gave the renderer
        std::shared_future<std::vector<Levels>> made;  // valid while its levels are being made
        std::size_t index = 0;
    };
    void Adopt(Entry& e);  // takes the levels made for it, waiting for them
    void Give(Entry& e);
    std::vector<Entry> entries_;
    int level_ = 0;
    std::size_t pending_ = 0;  // entries whose levels are still being made
};

// A lighter copy of `mesh` for a far level: vertices closer than `cell` that face much the same
// way are merged into one and the triangles that collapse are dropped. Colours and UVs are the
// average of what was merged, so the copy keeps the model's colours and its textures.
std::shared_ptr<Mesh> SimplifiedMesh(const Mesh& mesh, float cell);

}  // namespace ks
