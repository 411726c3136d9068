#include "engine/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/Noise.h"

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

// ---- avatars: a 128-texel badge, y down, the helmet seen from the front

constexpr int kAvatarSize = 128;

enum class Marking { Stripe, TwinStripes, Checker, Bolt, Star, Flames };

struct AvatarLook {
    glm::vec4 badge;    // the disc behind the helmet
    glm::vec4 shell;    // the helmet
    glm::vec4 marking;  // what is painted on it
    Marking kind;
};

// One per avatar, each a pairing of the palette no other avatar has.
const AvatarLook kAvatarLooks[kAvatarCount] = {
    {Theme::control, Theme::accent, Theme::text, Marking::Stripe},
    {Theme::navy, Theme::success, Theme::navy, Marking::TwinStripes},
    {Rgb(0x1B2A4A), Theme::fail, Theme::text, Marking::Checker},
    {Rgb(0x33507F), Theme::text, Theme::accent, Marking::Bolt},
    {Theme::secondary, Theme::navy, Theme::accent, Marking::Star},
    {Theme::navy, Theme::secondary, Theme::fail, Marking::Flames},
};

float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    const glm::vec2 b = glm::abs(p - centre) - half + radius;
    return glm::length(glm::max(b, 0.0f)) + std::min(std::max(b.x, b.y), 0.0f) - radius;
}

float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 radii) {
    // Distance scaled back to texels along the smaller radius: close enough for an edge this smooth.
    return (glm::length((p - centre) / radii) - 1.0f) * std::min(radii.x, radii.y);
}

// Signed distance to a triangle (a, b, c).
float Triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const glm::vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const glm::vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const glm::vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const glm::vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const glm::vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    const float s = e0.x * e2.y - e0.y * e2.x;
    const glm::vec2 d = glm::min(glm::min(glm::vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                          glm::vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                                 glm::vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y < 0.0f ? -1.0f : 1.0f);
}

float Star(glm::vec2 p, glm::vec2 centre, float outer, float inner) {
    // Inside when inside any of the five triangles from the centre to two neighbouring points.
    float d = 1e9f;
    for (int i = 0; i < 5; ++i) {
        auto at = [&](float k, float r) {
            const float a = -1.5707963f + k * 1.2566371f;
            return centre + r * glm::vec2(std::cos(a), std::sin(a));
        };
        d = std::min(d, Triangle(p, centre, at(i - 0.5f, inner), at(i, outer)));
        d = std::min(d, Triangle(p, centre, at(i, outer), at(i + 0.5f, inner)));
    }
    return d;
}

// Where the marking covers the shell (0..1); `p` is in texels, y down.
float MarkingCover(Marking kind, glm::vec2 p, int seed) {
    switch (kind) {
        case Marking::Stripe:
            return Cover(std::abs(p.x - 64.0f) - 6.0f);
        case Marking::TwinStripes:
            return std::max(Cover(std::abs(p.x - 54.0f) - 4.0f), Cover(std::abs(p.x - 74.0f) - 4.0f));
        case Marking::Checker: {
            // A chequered band over the crown, as on a finish flag.
            if (p.y > 44.0f || p.y < 22.0f) return 0.0f;
            const int cx = static_cast<int>(std::floor(p.x / 8.0f)),
                      cy = static_cast<int>(std::floor(p.y / 8.0f));
            return (cx + cy) % 2 == 0 ? 1.0f : 0.0f;
        }
        case Marking::Bolt: {
            const float upper = Triangle(p, {70.0f, 18.0f}, {52.0f, 46.0f}, {66.0f, 44.0f});
            const float lower = Triangle(p, {62.0f, 38.0f}, {76.0f, 38.0f}, {58.0f, 60.0f});
            return Cover(std::min(upper, lower));
        }
        case Marking::Star:
            return Cover(Star(p, {64.0f, 34.0f}, 14.0f, 6.0f));
        case Marking::Flames: {
            // Tongues licking up from the visor: a wavy edge roughened with value noise.
            const float wave = 8.0f * std::sin(p.x * 0.42f) + 6.0f * Noise::Value(p.x / 9.0f, 0.0f, 0, seed);
            return Cover((38.0f + wave) - p.y);
        }
    }
    return 0.0f;
}

glm::vec4 Over(glm::vec4 under, glm::vec4 colour, float cover) {
    const float a = colour.a * cover;
    const float outA = a + under.a * (1.0f - a);
    if (outA <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    const glm::vec3 rgb = (glm::vec3(colour) * a + glm::vec3(under) * under.a * (1.0f - a)) / outA;
    return {rgb, outA};
}

std::shared_ptr<Texture> Avatar(int index) {
    const AvatarLook& look = kAvatarLooks[index];
    auto t = std::make_shared<Texture>(kAvatarSize, kAvatarSize);
    const auto seed = static_cast<std::uint32_t>(0xA7A0 + index);
    for (int y = 0; y < kAvatarSize; ++y)
        for (int x = 0; x < kAvatarSize; ++x) {
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            glm::vec4 c{0.0f};
            // The badge: a disc lit from the top, a faint grain over it, a light rim.
            const float disc = glm::length(p - 64.0f) - 62.0f;
            const float shade = 1.08f - 0.22f * (p.y / kAvatarSize) +
                                0.05f * (Noise::Value(p.x / 6.0f, p.y / 6.0f, 0, seed) - 0.5f);
            c = Over(c, {glm::vec3(look.badge) * shade, 1.0f}, Cover(disc));
            c = Over(c, WithAlpha(Theme::text, 0.18f), Cover(std::abs(disc + 2.0f) - 1.5f));
            // The helmet: a rounded shell with a chin bar, its shadow under it on the badge.
            const float shellShape = std::max(Ellipse(p, {64.0f, 60.0f}, {38.0f, 42.0f}), p.y - 98.0f);
            c = Over(c, WithAlpha(Theme::black, 0.3f), Cover(shellShape - 3.0f) * Cover(disc));
            const float light = 1.12f - 0.3f * glm::clamp((p.y - 20.0f) / 80.0f, 0.0f, 1.0f) -
                                0.15f * std::abs(p.x - 58.0f) / 38.0f;
            c = Over(c, {glm::vec3(look.shell) * light, 1.0f}, Cover(shellShape));
            const float onShell = Cover(shellShape + 1.0f);
            c = Over(c, look.marking,
                     MarkingCover(look.kind, p, seed) * onShell * (p.y < 56.0f ? 1.0f : 0.0f));
            // The visor: dark glass across the front with a streak of reflected sky.
            const float visor = Box(p, {64.0f, 66.0f}, {30.0f, 12.0f}, 10.0f);
            c = Over(c, Rgb(0x0B1426), Cover(visor));
            const float streak = std::max(Box(p, {52.0f, 61.0f}, {12.0f, 2.2f}, 2.0f), visor + 2.0f);
            c = Over(c, WithAlpha(Theme::text, 0.55f), Cover(streak));
            // Vents on the chin bar.
            for (float vx : {56.0f, 64.0f, 72.0f})
                c = Over(c, WithAlpha(Theme::black, 0.35f), Cover(Box(p, {vx, 88.0f}, {2.0f, 4.0f}, 1.5f)));
            t->SetPixel(x, y, c);
        }
    t->wrap = Texture::Wrap::Clamp;
    t->Apply();
    return t;
}

}  // namespace

const std::shared_ptr<Texture>& AvatarTexture(int index) {
    static const std::vector<std::shared_ptr<Texture>> avatars = [] {
        std::vector<std::shared_ptr<Texture>> all;
        for (int i = 0; i < kAvatarCount; ++i) all.push_back(Avatar(i));
        return all;
    }();
    static const std::shared_ptr<Texture> none;
    return index >= 0 && index < kAvatarCount ? avatars[static_cast<std::size_t>(index)] : none;
}

const std::shared_ptr<Texture>& GlowRingTexture() {
    static const std::shared_ptr<Texture> ring = Draw(kAvatarSize, [](glm::vec2 p) {
        const float d = glm::length(p - 64.0f);
        // Solid just outside the avatar's disc (radius 52 when the avatar is drawn at 0.8 scale),
        // fading out to the edge.
        const float band = 1.0f - std::clamp((d - 54.0f) / 10.0f, 0.0f, 1.0f);
        return d < 50.0f ? 0.0f : band * band;
    });
    return ring;
}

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
