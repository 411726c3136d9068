// Lines in world space drawn over this frame's 3D view, for developer views such as the
// colliders' outlines. Whoever fills the list clears it first; the renderer only draws it.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace ks {

class DebugLines {
  public:
    struct Line {
        glm::vec3 a, b;
        glm::vec4 colour;
    };

    static DebugLines& Frame() {
        static DebugLines lines;
        return lines;
    }
    void Clear() { lines_.clear(); }
    void Add(const glm::vec3& a, const glm::vec3& b, const glm::vec4& colour) {
        lines_.push_back({a, b, colour});
    }
    const std::vector<Line>& lines() const { return lines_; }

  private:
    std::vector<Line> lines_;
};

}  // namespace ks
