// A rectangle of colour or texture, optionally with rounded corners and partly filled (progress
// bars fill left to right, radial fills clockwise from the top).
#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace ks {

class Image : public Graphic {
  public:
    enum class FillMethod { None, Horizontal, Radial };

    std::shared_ptr<Texture> texture;  // null: plain colour
    float cornerRadius = 0.0f;         // canvas units
    FillMethod fillMethod = FillMethod::None;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1

    void Draw(DrawList2D& list, const UIRect& screen, float scale) const override;

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace ks
