// What the UI asks the renderer to draw over the 3D scene this frame: quads in screen pixels
// (origin top-left), drawn in order, so later quads cover earlier ones. Text arrives as one quad
// per glyph from the font atlas texture.
#pragma once

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace ks {

struct Quad2D {
    enum class Fill { None, Horizontal, Radial };

    glm::vec2 min{0.0f};  // top-left, pixels
    glm::vec2 max{0.0f};  // bottom-right, pixels
    glm::vec2 uvMin{0.0f, 0.0f};
    glm::vec2 uvMax{1.0f, 1.0f};
    glm::vec4 colour{1.0f};            // multiplies the texture
    std::shared_ptr<Texture> texture;  // null: plain colour
    float cornerRadius = 0.0f;         // pixels
    Fill fill = Fill::None;
    float fillAmount = 1.0f;  // 0..1 of the quad shown (left to right, or clockwise from the top)
    bool clip = false;        // only draw inside clipMin..clipMax
    glm::vec2 clipMin{0.0f};
    glm::vec2 clipMax{0.0f};
};

class DrawList2D {
  public:
    // The list the UI fills each frame and the renderer draws after the 3D scene.
    static DrawList2D& Overlay() {
        static DrawList2D list;
        return list;
    }
    void Clear() { quads_.clear(); }
    void Add(Quad2D quad) { quads_.push_back(std::move(quad)); }
    const std::vector<Quad2D>& quads() const { return quads_; }

  private:
    std::vector<Quad2D> quads_;
};

}  // namespace ks
