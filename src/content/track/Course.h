// A race course built from a handful of control points: the road and its kerbs, verges and
// colliders, the start grid, checkpoints and finish line, and the setting it runs through.
#pragma once

#include <glm/glm.hpp>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "kit/race/RacePath.h"

namespace ks::content {

enum class Environment { Grass, Snow, City };

struct CourseDesc {
    std::string name;
    std::vector<glm::vec3> points;  // the centre line's control points; y is the road's height
    float width = 12.0f;            // tarmac, edge to edge
    bool closed = true;             // a loop raced in laps, or point to point
    Environment environment = Environment::Grass;
    int checkpointCount = 4;
    int gridSlots = 8;           // painted boxes; GridSlotAt answers for any index
    float startDistance = 0.0f;  // where the start line crosses the path
    // Metres past the start line where the grid's front row lines up; 0 for a grid behind the
    // line. On a loop raced to its own line (one lap to the finish) the field starts past it.
    float gridLead = 0.0f;
    float runOut = 25.0f;  // point to point: road past the finish line, to slow down on
    unsigned seed = 1;     // everything random about the setting follows from it
    bool lit = true;       // its own sky, fog and sun; off when the scene's environment lights it
};

// Where a rider lines up: on the road, facing along the path.
struct GridSlot {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;  // along the path
};

// Something standing beside the course (a tree, a building, a stand), as a circle on the ground.
struct CourseProp {
    glm::vec3 position{0.0f};
    float radius = 0.0f;
};

struct Course {
    std::shared_ptr<const kit::RacePath> path;
    GameObject* root = nullptr;
    std::vector<GridSlot> grid;      // the painted slots, pole first
    std::vector<float> checkpoints;  // race order, evenly spread between start and finish
    float startDistance = 0.0f;
    float finishDistance = 0.0f;       // the start line again on a loop
    float gridLead = 0.0f;             // the grid's line, metres past the start line
    GameObject* finishLine = nullptr;  // carries a trigger across the road
    std::vector<GameObject*> checkpointGates;
    std::vector<CourseProp> props;  // what the setting placed, for anyone keeping off it
    float lowestGround = 0.0f;      // the lowest point of the ground's triangles

    // Two abreast and staggered, behind the start line; any index, not only the painted ones.
    GridSlot GridSlotAt(int index) const;
};

// How far behind the grid's line the slot `index` lines up, metres.
float GridDepth(int index);

// Metres either side of the tarmac taken by the kerb or shoulder strip and by the run-off verge.
inline constexpr float kKerbWidth = 1.2f;
float VergeWidth(Environment environment);

// The course's path, start and finish, grid and checkpoints, with nothing built: cheap, for
// knowing where riders start before the course is there.
Course LayOutCourse(const CourseDesc& desc);

// Builds the course under `parent`, with its sky, fog and sun unless `desc.lit` is off: a scene
// adds only a camera.
Course BuildCourse(const CourseDesc& desc, GameObject& parent);

// Paints the textures BuildCourse(desc, ...) will ask for on a worker, and keeps them until the
// next course is painted ahead: a build that comes while they are being painted waits for them.
std::future<void> PaintCourseAhead(const CourseDesc& desc);

// What a cell's renderer was cut from: each part's name and the triangles it gave, in the order
// they lie in the cell's mesh, so a count of what a frame draws can tell trees from bushes.
class CellContents : public Component {
  public:
    std::vector<std::pair<std::string, std::size_t>> parts;
};

// Moves what the opaque renderers under `root` draw onto renderers under "root/Cells", one a look
// (materials that draw alike) and square cell of the ground, so neighbours that look alike share a
// draw and the frustum can still drop what is out of view. The old renderers are switched off.
// `ground`'s look keeps whole cells: it reaches the horizon, and a smaller cell beyond the draw
// distance would leave a gap between the far hills and the sky.
void CutIntoCells(GameObject& root, const GameObject* ground = nullptr);

}  // namespace ks::content
