/*
 * Builds a wheel as a small tree of UI objects and turns it by repainting its disc texture on the
 * CPU. Spin settles the winner first and derives the final angle from it, so the animation only
 * plays out a result already known. Update eases the rotation towards that angle, has Redraw paint
 * the wedges and move the labels, and calls the hook after the last frame is drawn. Angles are in
 * degrees, clockwise from the top, and a piece's place in the list fixes its wedge and its label.
 */
#include "sdk/spinwheel/SpinWheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"

namespace ks::spinwheel {
namespace {

constexpr int kTexels = 256;
constexpr glm::vec4 kRim = Theme::navy;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Brings an angle into one turn, negative ones included: -90 gives 270. A tiny negative remainder
// plus 360 can round to 360 itself, which is why code that divides the result by the slice also
// clamps the index.
float Wrap360(float degrees) {
    const float w = std::fmod(degrees, 360.0f);
    return w < 0.0f ? w + 360.0f : w;
}

// Fast at first and slow at the end: halfway through the time, t = 0.5 gives 1 - 0.125 = 0.875 of
// the way.
float EaseOutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

// A pointer pointing down, 64x64: an orange wedge with a navy rim.
std::shared_ptr<Texture> Pointer() {
    auto t = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float half = 28.0f * (1.0f - static_cast<float>(y) / 60.0f);  // narrowing downwards
            // Horizontal distance past the wedge's edge, negative inside. It sets the alpha below,
            // so a texel centred right on the edge gets 0.5, and it marks the 4 texels inside the
            // edge as rim.
            const float d = std::abs(x + 0.5f - 32.0f) - half;
            if (y > 60 || d > 0.5f) continue;
            const glm::vec4 c = d > -4.0f || y < 4 ? kRim : Theme::accent;
            t->SetPixel(x, y, {glm::vec3(c), std::clamp(0.5f - d, 0.0f, 1.0f)});
        }
    t->wrap = Texture::Wrap::Clamp;
    t->Apply();
    return t;
}

}  // namespace

SpinWheel& SpinWheel::Build(GameObject& parent, const std::string& name, std::vector<WheelPiece> pieces,
                            float diameter) {
    GameObject& g = parent.AddChild(name);
    g.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {diameter, diameter});
    auto& wheel = g.AddComponent<SpinWheel>();
    // Indices passed in are overwritten by list position, since the picking, the wedges and the
    // labels all count by position.
    for (std::size_t i = 0; i < pieces.size(); ++i) pieces[i].index = static_cast<int>(i);
    wheel.wheelPieces = std::move(pieces);
    wheel.radiusUnits_ = diameter * 0.5f;

    GameObject& disc = g.AddChild("Disc");
    disc.AddComponent<RectTransform>().Stretch();
    auto& discImage = disc.AddComponent<Image>();
    discImage.raycastTarget = false;
    // Must be set before the first Redraw that has pieces: the texture is handed to the disc only
    // when the texel tables are built, which happens once.
    wheel.disc_ = &discImage;

    for (const WheelPiece& piece : wheel.wheelPieces) {
        GameObject& label = g.AddChild("Piece" + std::to_string(piece.index));
        label.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {diameter * 0.3f, 40.0f});
        auto& text = label.AddComponent<Text>();
        text.text = piece.label;
        text.fontSize = std::max(18, static_cast<int>(diameter / 13.0f));
        text.bold = true;
        text.colour = kRim;
        wheel.labels_.push_back(&label);
    }

    GameObject& hub = g.AddChild("Hub");
    hub.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {diameter * 0.16f, diameter * 0.16f});
    auto& hubImage = hub.AddComponent<Image>();
    hubImage.colour = kRim;
    hubImage.cornerRadius = diameter * 0.08f;
    hubImage.raycastTarget = false;

    GameObject& pointer = g.AddChild("Pointer");
    pointer.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {48.0f, 48.0f}, {0.0f, 8.0f});
    auto& pointerImage = pointer.AddComponent<Image>();
    pointerImage.texture = Pointer();
    pointerImage.raycastTarget = false;
    // Comes after the radius and the labels are in place. A later Redraw at the same rotation
    // returns early and would leave the labels where they were created.
    wheel.Redraw();
    return wheel;
}

int SpinWheel::PickIndex(const std::vector<WheelPiece>& pieces, double roll) {
    double total = 0.0;
    // The weights need not add up to 100, as the roll is scaled to their sum. A negative chance
    // counts as zero.
    for (const WheelPiece& p : pieces) total += std::max(0.0f, p.chance);
    if (total <= 0.0) return -1;
    double at = std::clamp(roll, 0.0, 1.0) * total;
    int last = -1;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const double w = std::max(0.0f, pieces[i].chance);
        if (w <= 0.0) continue;
        last = static_cast<int>(i);
        // With chances 10, 30 and 60, a roll of 0.25 gives 25: that is not below 10, so 15 is
        // left, which is below 30, and index 1 is returned.
        if (at < w) return last;
        at -= w;
    }
    return last;  // a roll of exactly 1
}

float SpinWheel::PieceCentre(int index) const {
    // The lower bound of 1 avoids dividing by zero on an empty wheel. With 8 pieces a slice is 45
    // degrees, and piece 2 has its middle at 112.5.
    const float slice = 360.0f / static_cast<float>(std::max<std::size_t>(1, wheelPieces.size()));
    return (static_cast<float>(index) + 0.5f) * slice;
}

int SpinWheel::IndexAtPointer() const {
    if (wheelPieces.empty()) return -1;
    const float slice = 360.0f / static_cast<float>(wheelPieces.size());
    // Turning the wheel clockwise brings earlier angles to the top, hence the minus sign: a
    // rotation of 247.5 looks up 112.5, which is piece 2 of 8.
    const int i = static_cast<int>(Wrap360(-rotation_) / slice);
    return std::min(i, static_cast<int>(wheelPieces.size()) - 1);
}

void SpinWheel::Awake() {
    // An empty table means nothing has been drawn yet, so a wheel that Build has already drawn is
    // not painted twice.
    if (pixelAngle_.empty()) Redraw();
}

void SpinWheel::Spin() {
    if (spinning_) return;
    // Seeding again on each spin makes the roll repeat while the preference is set, and it
    // overrides a seed given through Seed.
    if (PlayerPrefs::HasKey(kSeedPref))
        random_.seed(static_cast<std::uint32_t>(PlayerPrefs::GetInt(kSeedPref, 0)));
    const int index = PickIndex(wheelPieces, std::uniform_real_distribution<double>(0.0, 1.0)(random_));
    if (index < 0) return;
    picked_ = index;
    from_ = rotation_;
    // Whole turns, then on to where the piece's middle sits under the pointer.
    const float target = Wrap360(-PieceCentre(index));
    // The outer wrap keeps the last part from going backwards. For piece 2 of 8 from a rotation of
    // 90, the target is 247.5, so the end is 90 + 1800 + 157.5 = 2047.5, which wraps to 247.5.
    to_ = from_ + static_cast<float>(fullTurns) * 360.0f + Wrap360(target - Wrap360(from_));
    elapsed_ = 0.0;
    spinning_ = true;
}

void SpinWheel::Update() {
    if (!spinning_) return;
    elapsed_ += Time::unscaledDeltaTime;
    // A duration of zero or less finishes on the first update instead of dividing by it.
    const float t = spinDuration > 0.0 ? static_cast<float>(std::min(1.0, elapsed_ / spinDuration)) : 1.0f;
    // The last frame stores the wrapped end angle, so the rotation does not grow from spin to spin
    // and lose float precision.
    rotation_ = t >= 1.0f ? Wrap360(to_) : from_ + (to_ - from_) * EaseOutCubic(t);
    Redraw();
    if (t < 1.0f) return;
    // Cleared before the hook runs so that the hook may start another spin. The hook is called
    // through a copy, so it may also replace onSpinEnd while running.
    spinning_ = false;
    if (picked_ >= 0 && picked_ < static_cast<int>(wheelPieces.size()))
        if (auto hook = onSpinEnd) hook(wheelPieces[static_cast<std::size_t>(picked_)]);
}

void SpinWheel::Redraw() {
    if (wheelPieces.empty()) return;
    const float slice = 360.0f / static_cast<float>(wheelPieces.size());
    // This is 127 texels: below 119 lie the wedges, from there to 126.5 the solid rim, and the
    // edge then fades out by 127.5.
    const float outer = kTexels * 0.5f - 1.0f;
    if (pixelAngle_.empty()) {
        pixelAngle_.resize(kTexels * kTexels);
        pixelRadius_.resize(kTexels * kTexels);
        pixelCover_.resize(kTexels * kTexels);
        for (int y = 0; y < kTexels; ++y)
            for (int x = 0; x < kTexels; ++x) {
                const float dx = x + 0.5f - kTexels * 0.5f, dy = kTexels * 0.5f - (y + 0.5f);
                const auto k = static_cast<std::size_t>(y * kTexels + x);
                const float r = std::sqrt(dx * dx + dy * dy);
                // The arguments are swapped from the usual y, x order so that zero is at the top
                // and angles grow clockwise.
                pixelAngle_[k] = Wrap360(std::atan2(dx, dy) / kDegToRad);
                pixelRadius_[k] = r;
                // 0 outside, up to 1 across the rim's anti-aliased edge, 2 inside the rim.
                pixelCover_[k] = r < outer - 8.0f ? 2.0f : std::clamp(outer + 0.5f - r, 0.0f, 1.0f);
            }
        texture_ = std::make_shared<Texture>(kTexels, kTexels);
        texture_->wrap = Texture::Wrap::Clamp;
        texture_->mipmaps = false;
        if (disc_) disc_->texture = texture_;
    }
    // Skips turns too small to see. The starting value of -1 is no wrapped angle, so the first
    // call gets through; a changed piece colour alone does not, and shows only once the wheel
    // turns.
    if (std::abs(drawnRotation_ - Wrap360(rotation_)) < 0.05f) return;
    drawnRotation_ = Wrap360(rotation_);

    // Per texel only the wedge changes with the turn: angle, radius and edge cover are kept.
    const auto count = static_cast<int>(wheelPieces.size());
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kTexels * kTexels * 4), 0);
    for (int k = 0; k < kTexels * kTexels; ++k) {
        const float cover = pixelCover_[static_cast<std::size_t>(k)];
        if (cover <= 0.0f) continue;
        glm::vec4 c = kRim;
        if (cover > 1.0f) {  // inside the rim
            // Undoes the turn to find which wedge of the unturned wheel covers this texel. Both
            // angles lie within one turn, so adding 360 once is enough.
            float a = pixelAngle_[static_cast<std::size_t>(k)] - drawnRotation_;
            if (a < 0.0f) a += 360.0f;
            const int i = std::min(static_cast<int>(a / slice), count - 1);
            const float into = a - static_cast<float>(i) * slice;
            const float toBoundary = std::min(into, slice - into);
            // Angle times radius gives the distance to the boundary in texels, so the dividing
            // lines keep the same width from the hub to the rim.
            c = toBoundary * kDegToRad * pixelRadius_[static_cast<std::size_t>(k)] < 1.5f
                    ? Theme::text
                    : wheelPieces[static_cast<std::size_t>(i)].colour;
        }
        px[static_cast<std::size_t>(k) * 4 + 0] = static_cast<std::uint8_t>(c.r * 255.0f + 0.5f);
        px[static_cast<std::size_t>(k) * 4 + 1] = static_cast<std::uint8_t>(c.g * 255.0f + 0.5f);
        px[static_cast<std::size_t>(k) * 4 + 2] = static_cast<std::uint8_t>(c.b * 255.0f + 0.5f);
        px[static_cast<std::size_t>(k) * 4 + 3] =
            static_cast<std::uint8_t>(std::min(cover, 1.0f) * 255.0f + 0.5f);
    }
    texture_->SetPixels(std::move(px));

    for (std::size_t i = 0; i < labels_.size(); ++i) {
        if (!labels_[i]) continue;
        // Only the position follows the turn, with sine for x and cosine for y because the angle
        // starts at the top.
        const float a = (PieceCentre(static_cast<int>(i)) + drawnRotation_) * kDegToRad;
        const float r = radiusUnits_ * 0.62f;
        if (auto* rect = labels_[i]->GetComponent<RectTransform>())
            rect->anchoredPosition = {std::sin(a) * r, std::cos(a) * r};
    }
}

}  // namespace ks::spinwheel
