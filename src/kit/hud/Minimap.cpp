/*
 * Draws the race path into a texture when the path changes, and moves a fixed pool of dots over it
 * each frame. LateUpdate notices a new path and calls Draw, which fits it to the square node and
 * colours each texel by its distance to the road. The dots go through the same frame_ as the
 * picture, which keeps them on the drawn road. Awake has to come first, as it makes the road image
 * and the dots that the rest uses without checking.
 */
#include "kit/hud/Minimap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/RacePath.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

constexpr float kTexelsPerUnit = 1.5f;             // sharp on a 1080p screen without a large texture
constexpr float kRoadHalf = 2.2f;                  // texels: half the drawn road's width
constexpr float kEdge = 1.6f;                      // texels of dark edge around it
constexpr float kDot = 10.0f, kPlayerDot = 15.0f;  // canvas units across

// Turns a signed distance from a shape's edge, in texels and negative inside, into coverage: 1
// from half a texel inside, 0.5 on the edge, 0 from half a texel outside. That one-texel ramp
// smooths the edge.
float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// The nearest point is clamped to the segment, so road ends come out round. Two equal points have
// no direction to divide by, so t stays 0 and the distance is to that point.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

}  // namespace

MinimapFrame MinimapFrame::Fit(const RacePath& path, float size, float pad) {
    MinimapFrame f;
    f.size = size;
    if (path.empty()) return f;
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (const RacePath::Sample& s : path.samples()) {
        lo = glm::min(lo, glm::vec2{s.point.x, s.point.z});
        hi = glm::max(hi, glm::vec2{s.point.x, s.point.z});
    }
    f.centre = 0.5f * (lo + hi);
    // The longer side sets the scale for both axes, which keeps the track's proportions. The floor
    // of 1 avoids dividing by zero when all samples share a point. With size 176, pad 8 and a
    // longer side of 320, the scale is 160 / 320 = 0.5.
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
    f.scale = std::max(size - 2.0f * pad, 1.0f) / extent;
    return f;
}

// The result is measured from the middle of the map, with world z as the plan's up.
glm::vec2 MinimapFrame::Map(const glm::vec3& world) const {
    return {(world.x - centre.x) * scale, (world.z - centre.y) * scale};
}

void Minimap::Awake() {
    GameObject& g = gameObject();
    AddFill(g, Theme::panel, Theme::cornerRadius, false);  // the same solid plate as the readouts
    road_ = &AddFill(MakeLayer(g, "road"), Theme::text, 0.0f, false);
    road_->gameObject().SetActive(false);
    for (int i = 0; i < kMaxDots; ++i) {
        // Anchored at the node's middle, the origin Map measures from, so its result can be used
        // as the dot's position unchanged.
        GameObject& dot = MakeNode(g, "dot" + std::to_string(i), {{0.5f, 0.5f}, {kDot, kDot}, {0.0f, 0.0f}});
        dotImages_[static_cast<std::size_t>(i)] = &AddFill(dot, Theme::text, kDot * 0.5f, false);
        dots_[static_cast<std::size_t>(i)] = dot.GetComponent<RectTransform>();
        dot.SetActive(false);
    }
}

void Minimap::Draw(const RacePath& path) {
    // The picture fills this node, square.
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    const float size = rect ? std::max(rect->sizeDelta.x, 16.0f) : 176.0f;
    frame_ = MinimapFrame::Fit(path, size, kPad);
    const int texels = std::max(16, static_cast<int>(std::lround(size * kTexelsPerUnit)));
    // Taken from the rounded texel count rather than kTexelsPerUnit, so the plan still spans the
    // texture exactly: size 101 gives 152 texels and about 1.505 per unit.
    const float perUnit = static_cast<float>(texels) / size;
    // The centre line in texels (rows run top to bottom, so the plan's up is flipped).
    std::vector<glm::vec2> line;
    line.reserve(path.samples().size() + 1);
    for (const RacePath::Sample& s : path.samples()) {
        const glm::vec2 m = frame_.Map(s.point);
        line.push_back({(m.x + 0.5f * size) * perUnit, (0.5f * size - m.y) * perUnit});
    }
    if (path.closed() && !line.empty()) line.push_back(line.front());

    // Each texel's distance to the nearest stretch of road, each stretch visiting only the
    // texels around it.
    std::vector<float> nearest(static_cast<std::size_t>(texels * texels), std::numeric_limits<float>::max());
    // 2.2 + 1.6 + 1 = 4.8 texels. Coverage reaches 0 at 4.3 from the centre line, so the texels
    // left out of a stretch's box would not have been coloured by it.
    const float reach = kRoadHalf + kEdge + 1.0f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec2 a = line[i - 1], b = line[i];
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
        const int x1 = std::min(texels - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
        const int y1 = std::min(texels - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float& d = nearest[static_cast<std::size_t>(y * texels + x)];
                // Keeping the smallest distance joins stretches without seams, and a crossing does
                // not darken where two overlap.
                d = std::min(d, SegmentDistance({x + 0.5f, y + 0.5f}, a, b));
            }
    }
    auto texture = std::make_shared<Texture>(texels, texels);
    const glm::vec3 edge{Theme::black}, road{Theme::secondary};
    for (int y = 0; y < texels; ++y)
        for (int x = 0; x < texels; ++x) {
            const float d = nearest[static_cast<std::size_t>(y * texels + x)];
            const float outer = Cover(d - kRoadHalf - kEdge);
            if (outer <= 0.0f) continue;
            const float inner = Cover(d - kRoadHalf);
            // The dark edge is at most 0.8 opaque and the road fully so. At d = 3 outer is 1 and
            // inner 0, giving plain edge colour at 0.8; at d = 2.2 inner is 0.5, an even mix of
            // both colours, still at 0.8.
            texture->SetPixel(x, y, {glm::mix(edge, road, inner), std::max(outer * 0.8f, inner)});
        }
    texture->wrap = Texture::Wrap::Clamp;
    texture->mipmaps = false;
    texture->Apply();
    road_->texture = std::move(texture);
    road_->gameObject().SetActive(true);
}

void Minimap::LateUpdate() {
    // Where nothing draws the overlay, the plan and its dots are work nobody sees.
    if (const UIModule* ui = UIModule::Find(); ui && !ui->drawsOverlay) return;
    const RaceDirector* director = RaceDirector::instance.get();
    const std::shared_ptr<const RacePath> path = director ? director->path : nullptr;
    // Compares pointers, not contents, so the costly redraw runs once per path object. drawn_ is
    // set even for a null or empty path, which then just hides the road.
    if (path != drawn_) {
        drawn_ = path;
        if (path && !path->empty())
            Draw(*path);
        else
            road_->gameObject().SetActive(false);
    }
    const bool show = path && !path->empty();
    std::size_t next = 0;
    const Racer* player = nullptr;
    if (show)
        for (const auto& r : director->racers) {
            const Racer* racer = r.get();
            if (!racer || next >= dots_.size()) continue;
            if (racer->isPlayer) {
                player = racer;
                continue;  // drawn last, over the others
            }
            RectTransform* dot = dots_[next];
            // Placed from the racer's distance and lateral offset on the path, not from its
            // object's position.
            dot->anchoredPosition = frame_.Map(path->OffsetPoint(racer->distance, racer->lateral));
            // A slot belongs to no particular racer and may have been the player's last frame, so
            // size, colour and corner radius are all set again.
            dot->sizeDelta = {kDot, kDot};
            dotImages_[next]->colour = racer->eliminated ? WithAlpha(Theme::secondary, 0.5f) : Theme::text;
            dotImages_[next]->cornerRadius = kDot * 0.5f;
            ++next;
        }
    if (player && next < dots_.size()) {
        // The last dot is drawn over the rest: the player's goes there.
        RectTransform* dot = dots_[next];
        dot->anchoredPosition = frame_.Map(path->OffsetPoint(player->distance, player->lateral));
        dot->sizeDelta = {kPlayerDot, kPlayerDot};
        dotImages_[next]->colour = Theme::accent;
        dotImages_[next]->cornerRadius = kPlayerDot * 0.5f;
        ++next;
    }
    // Slots below next are in use and the rest are hidden; with no path next is 0 and every dot
    // goes. SetActive is called only on a change.
    for (std::size_t i = 0; i < dots_.size(); ++i)
        if (GameObject& g = dots_[i]->gameObject(); g.activeSelf() != (i < next)) g.SetActive(i < next);
}

}  // namespace ks::kit
