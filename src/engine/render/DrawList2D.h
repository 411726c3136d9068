// What the UI asks the renderer to draw over the 3D scene this frame: quads in screen pixels
// (origin top-left), drawn in order, so later quads cover earlier ones. Text arrives as one quad
// per glyph from the font atlas texture.
#pragma once

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <vector>

namespace ks {

// Everything a quad is but its texture: plain values, copied freely.
struct QuadShape {
    enum class Fill { None, Horizontal, Radial };

    glm::vec2 min{0.0f};  // top-left, pixels
    glm::vec2 max{0.0f};  // bottom-right, pixels
    glm::vec2 uvMin{0.0f, 0.0f};
    glm::vec2 uvMax{1.0f, 1.0f};
    glm::vec4 colour{1.0f};     // multiplies the texture
    float cornerRadius = 0.0f;  // pixels
    Fill fill = Fill::None;
    float fillAmount = 1.0f;  // 0..1 of the quad shown (left to right, or clockwise from the top)
    // Over zero, a textured quad draws as its eight copies moved by this many pixels across, down
    // and diagonally (a text outline), all in the colour, in one go. The texture's alpha is the
    // coverage, as in a glyph atlas; corner radius and fill do not apply.
    float outline = 0.0f;
    // With an outline, the texture may instead be the glyph atlas spread for it (Font::OutlineFor):
    // in one RGBA texel the coverage of the copies moved by the outline left, not at all and right,
    // so three samples show all eight. The uvs are the glyph's in the atlas, as ever.
    bool spread = false;
    bool clip = false;  // only draw inside clipMin..clipMax
    glm::vec2 clipMin{0.0f};
    glm::vec2 clipMax{0.0f};
};

struct Quad2D : QuadShape {
    std::shared_ptr<Texture> texture;  // null: plain colour
};

class DrawList2D {
  public:
    // The list the UI fills each frame and the renderer draws after the 3D scene.
    static DrawList2D& Overlay() {
        static DrawList2D list;
        return list;
    }
    // The list keeps last frame's slots and writes over them: a quad whose texture is the one its
    // slot already holds (a glyph from the same atlas) copies no shared_ptr, whose atomic count
    // was most of the cost of filling the list with text.
    void Clear() { size_ = 0; }
    void Add(const Quad2D& quad) {
        if (size_ == slots_.size()) {
            slots_.push_back(quad);
        } else {
            Quad2D& slot = slots_[size_];
            static_cast<QuadShape&>(slot) = quad;
            if (slot.texture != quad.texture) slot.texture = quad.texture;
        }
        ++size_;
    }
    // Lets go of the textures in the slots this frame left unused, so a quad drawn before keeps
    // no texture alive once its owner is gone.
    void ReleaseUnused() {
        for (std::size_t i = size_; i < slots_.size(); ++i)
            if (slots_[i].texture) slots_[i].texture.reset();
    }
    std::span<const Quad2D> quads() const { return {slots_.data(), size_}; }

  private:
    std::vector<Quad2D> slots_;
    std::size_t size_ = 0;
};

}  // namespace ks
