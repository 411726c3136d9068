// Image's quad.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace ks {

void Image::SetFillAmount(float amount) {
    // std::clamp would hand a NaN straight back, since each of its comparisons is false, so NaN is
    // turned into an empty fill first.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Draw(DrawList2D& list, const UIRect& screen, float scale) const {
    Quad2D q;
    q.min = screen.min;
    q.max = screen.max;
    q.colour = drawColour();
    q.texture = texture;
    q.cornerRadius = cornerRadius * scale;
    switch (fillMethod) {
        case FillMethod::None:
            q.fill = Quad2D::Fill::None;
            break;
        case FillMethod::Horizontal:
            q.fill = Quad2D::Fill::Horizontal;
            break;
        case FillMethod::Radial:
            q.fill = Quad2D::Fill::Radial;
            break;
    }
    // Without a fill method the stored amount is ignored, so an image left at 0 still draws whole.
    q.fillAmount = fillMethod == FillMethod::None ? 1.0f : fillAmount_;
    // The alpha tested includes the tint: colour alpha 1 under tint alpha 0 adds no quad.
    if (q.colour.a <= 0.0f || (q.fill != Quad2D::Fill::None && q.fillAmount <= 0.0f)) return;
    list.Add(q);
}

}  // namespace ks
