#include "engine/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ks {
namespace {

// Coverage of a shape from its signed distance in texels (negative inside), anti-aliased.
float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Rows run top to bottom; `coverage` gets each texel's centre.
std::shared_ptr<Texture> Draw(int size, const std::function<float(glm::vec2)>& coverage) {
    auto t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (const float a = coverage({x + 0.5f, y + 0.5f}); a > 0.0f)
                t->SetPixel(x, y, {1.0f, 1.0f, 1.0f, a});
    t->wrap = Texture::Wrap::Clamp;
    t->Apply();
    return t;
}

// A padlock 48 texels wide and 56 high, centred: the shackle's arch over a rounded body with a
// keyhole.
std::shared_ptr<Texture> Padlock() {
    return Draw(56, [](glm::vec2 p) {
        p.x -= 4.0f;
        // Shackle: a ring of radius 13 around (24, 20), upper half plus straight legs down into the
        // body (and no further, or their ends would show under it).
        const glm::vec2 q = p - glm::vec2{24.0f, 20.0f};
        const float ring = q.y < 0.0f ? std::abs(glm::length(q) - 13.0f)
                                      : std::max(std::abs(std::abs(q.x) - 13.0f), q.y - 20.0f);
        float a = Cover(ring - 3.5f);
        // Body: a rounded box from y 26 to 54.
        const glm::vec2 b = glm::abs(p - glm::vec2{24.0f, 40.0f}) - glm::vec2{18.0f, 14.0f} + 4.0f;
        const float body = glm::length(glm::max(b, 0.0f)) + std::min(std::max(b.x, b.y), 0.0f) - 4.0f;
        a = std::max(a, Cover(body));
        const float hole = std::min(glm::length(p - glm::vec2{24.0f, 37.0f}) - 4.0f,
                                    std::max(std::abs(p.x - 24.0f) - 1.8f, std::abs(p.y - 43.0f) - 5.0f));
        return a * (1.0f - Cover(hole) * (p.y > 26.0f ? 1.0f : 0.0f));
    });
}

// A shopping cart on a 32-texel grid: basket, handle and two wheels (y up from the bottom here).
std::shared_ptr<Texture> Cart() {
    return Draw(32, [](glm::vec2 centre) {
        const int x = static_cast<int>(centre.x), y = 31 - static_cast<int>(centre.y);
        const bool basket = y >= 10 && y <= 22 && x >= 8 + (22 - y) / 3 && x <= 28 - (22 - y) / 3;
        const bool handle =
            (y >= 22 && y <= 24 && x >= 2 && x <= 9) || (x >= 8 && x <= 9 && y >= 10 && y <= 24);
        auto wheel = [&](int cx) { return (x - cx) * (x - cx) + (y - 5) * (y - 5) <= 7; };
        return basket || handle || wheel(12) || wheel(24) ? 1.0f : 0.0f;
    });
}

constexpr glm::vec4 kCoinRim = Rgb(0xC97F08);  // the accent, a shade darker

}  // namespace

const std::shared_ptr<Texture>& IconTexture(Icon icon) {
    static const std::shared_ptr<Texture> padlock = Padlock(), cart = Cart();
    return icon == Icon::Cart ? cart : padlock;
}

Image& MakeIcon(GameObject& parent, const std::string& name, Icon icon, Spot spot, glm::vec4 colour) {
    GameObject& g = MakeNode(parent, name, spot);
    Image& image = AddFill(g, colour, 0.0f, false);
    image.texture = IconTexture(icon);
    return image;
}

Image& MakeCoin(GameObject& parent, const std::string& name, Spot spot) {
    GameObject& g = MakeNode(parent, name, spot);
    Image& face = AddFill(g, Theme::accent, spot.size.x * 0.5f, false);
    const glm::vec2 rim = spot.size * (18.0f / 32.0f);
    AddFill(MakeNode(g, "Rim", {{0.5f, 0.5f}, rim}), kCoinRim, rim.x * 0.5f, false);
    return face;
}

}  // namespace ks
