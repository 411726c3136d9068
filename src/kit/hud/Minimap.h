// A small map of the course in a HUD corner: the road drawn once into a texture from the course's
// centre line, and a dot for each rider moved every frame (the player's larger, in the accent).
// Add it to an empty square UI node; it builds its plate, picture and dots under that node.
#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace ks {
class Image;
class RectTransform;
class Texture;
}  // namespace ks

namespace ks::kit {

class RacePath;

// Fits a course's ground plan (x and z) into a square of `size` units with `pad` left at each
// edge, one scale for both axes so bends keep their shape. World +z maps to canvas up.
struct MinimapFrame {
    glm::vec2 centre{0.0f};  // the plan's middle, world x and z
    float scale = 0.0f;      // canvas units per metre
    float size = 0.0f;

    static MinimapFrame Fit(const RacePath& path, float size, float pad);
    // Offset from the square's centre, canvas units.
    glm::vec2 Map(const glm::vec3& world) const;
};

class Minimap : public Component {
  public:
    static constexpr int kMaxDots = 8;
    static constexpr float kPad = 14.0f;  // canvas units between the road and the plate's edge

    void Awake() override;
    void LateUpdate() override;

  private:
    void Draw(const RacePath& path);

    Image* road_ = nullptr;
    std::array<RectTransform*, kMaxDots> dots_{};
    std::array<Image*, kMaxDots> dotImages_{};
    std::shared_ptr<const RacePath> drawn_;  // the course the texture shows
    MinimapFrame frame_;
};

}  // namespace ks::kit
