#include "content/GarageTextures.h"

#include "engine/render/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

namespace ks::content {
namespace {

constexpr int kPaintSize = 128;
constexpr int kRimSize = 64;
// The body's UVs run once along the bike and about half as far up it, so patterns repeat twice
// down the texture to show whole on a side.
constexpr int kBand = kPaintSize / 2;

glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) {
    return glm::vec4(glm::mix(glm::vec3(a), glm::vec3(b), glm::clamp(t, 0.0f, 1.0f)), 1.0f);
}
glm::vec4 Shade(glm::vec4 c, float k) {
    return glm::vec4(glm::clamp(glm::vec3(c) * k, 0.0f, 1.0f), 1.0f);
}

constexpr glm::vec4 kWhite{0.96f, 0.96f, 0.94f, 1.0f};
constexpr glm::vec4 kInk{0.06f, 0.06f, 0.07f, 1.0f};

// Painted when a renderer first uploads it, and its pixels go again once they are on the GPU: of
// every pattern in every bike's colour only the ones shown are ever painted, a third of a
// millisecond each, and none stays in memory twice.
std::shared_ptr<Texture> Paint(int size, std::function<glm::vec4(int, int)> at) {
    auto t = std::make_shared<Texture>(size, size);
    t->ReleasePixels();
    t->releaseAfterUpload = true;
    t->remakePixels = [size, at = std::move(at)] {
        Texture painted(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) painted.SetPixel(x, y, at(x, y));
        return painted.pixels();
    };
    return t;
}

std::shared_ptr<Texture> PaintFor(const std::string& pattern, glm::vec4 c) {
    if (pattern == "stripes")  // twin racing stripes along the bike
        return Paint(kPaintSize, [c](int, int y) {
            const int band = y % kBand;
            return (band >= 22 && band < 29) || (band >= 35 && band < 42) ? kWhite : c;
        });
    if (pattern == "checker")
        return Paint(kPaintSize,
                     [c](int x, int y) { return ((x / 16) + (y / 16)) % 2 ? Shade(c, 0.18f) : c; });
    if (pattern == "fade")  // the bike's colour running into a sunset towards the tail
        return Paint(kPaintSize, [c](int x, int) {
            return Mix(c, glm::vec4(0.93f, 0.26f, 0.38f, 1.0f), static_cast<float>(x) / (kPaintSize - 1));
        });
    if (pattern == "tiger")
        return Paint(kPaintSize, [c](int x, int y) {
            const float wave = static_cast<float>(x) + 9.0f * std::sin(static_cast<float>(y) * 0.19f);
            return std::fmod(wave + 128.0f, 18.0f) < 5.5f ? kInk : c;
        });
    if (pattern == "camo")  // the one paint that ignores the bike's colour
        return Paint(kPaintSize, [](int x, int y) {
            const float n =
                0.65f * Noise::Value(x / 16.0f, y / 16.0f, 8) + 0.35f * Noise::Value(x / 8.0f, y / 8.0f, 16);
            if (n < 0.38f) return glm::vec4(0.16f, 0.20f, 0.12f, 1.0f);
            if (n < 0.52f) return glm::vec4(0.33f, 0.40f, 0.22f, 1.0f);
            if (n < 0.64f) return glm::vec4(0.45f, 0.36f, 0.24f, 1.0f);
            return glm::vec4(0.70f, 0.66f, 0.50f, 1.0f);
        });
    if (pattern == "flames")  // flames licking back from the front over a dark coat of the bike's colour
        return Paint(kPaintSize, [c](int x, int y) {
            const float fy = static_cast<float>(y % kBand);
            const float reach = 70.0f + 26.0f * std::sin(fy * 0.29f) + 12.0f * std::sin(fy * 0.83f + 1.0f);
            const float fromNose = static_cast<float>(kPaintSize - 1 - x);
            if (fromNose > reach) return Shade(c, 0.22f);
            const float t = fromNose / reach;
            return t < 0.5f ? Mix(glm::vec4(1.0f, 0.92f, 0.35f, 1.0f), glm::vec4(1.0f, 0.55f, 0.08f, 1.0f),
                                  t * 2.0f)
                            : Mix(glm::vec4(1.0f, 0.55f, 0.08f, 1.0f), glm::vec4(0.85f, 0.12f, 0.05f, 1.0f),
                                  t * 2.0f - 1.0f);
        });
    if (pattern == "carbon")  // a twill weave with a pinstripe of the bike's colour
        return Paint(kPaintSize, [c](int x, int y) {
            if (y % kBand == kBand / 2) return c;
            const bool warp = ((x / 4) + (y / 4)) % 2 == 0;
            const float shine =
                warp ? 0.16f + 0.05f * static_cast<float>(x % 4) : 0.08f + 0.04f * static_cast<float>(y % 4);
            return glm::vec4(shine, shine, shine * 1.1f, 1.0f);
        });
    return nullptr;
}

std::shared_ptr<Texture> RimFor(const std::string& pattern, glm::vec4 c) {
    if (pattern == "black") return Texture::Solid({0.05f, 0.05f, 0.06f, 1.0f});
    if (pattern == "chrome")  // bright and dark bands, as a polished rim mirrors the room
        return Paint(kRimSize, [](int, int y) {
            const float v = 0.62f + 0.34f * std::sin(static_cast<float>(y) * 0.35f);
            return glm::vec4(v, v, v * 1.04f, 1.0f);
        });
    if (pattern == "match") return Texture::Solid(Shade(c, 1.1f));
    if (pattern == "gold")
        return Paint(kRimSize, [](int, int y) {
            const float v = 0.8f + 0.2f * std::sin(static_cast<float>(y) * 0.3f);
            return glm::vec4(0.95f * v, 0.72f * v, 0.25f * v, 1.0f);
        });
    if (pattern == "neon")
        return Paint(kRimSize, [](int, int y) {
            return (y / 8) % 2 ? glm::vec4(0.25f, 1.0f, 0.45f, 1.0f) : glm::vec4(0.1f, 0.85f, 0.95f, 1.0f);
        });
    return nullptr;
}

// Every pattern in every colour asked for, made once per process: the garage asks for each bike's
// whole set each time the menu opens, and a race asks again for its riders. Nobody edits these
// textures, so one copy serves every material that shows it.
std::shared_ptr<Texture> Cached(bool paint, const std::string& pattern, glm::vec4 c) {
    using Key = std::tuple<bool, std::string, std::array<float, 4>>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<Texture>> made;
    Key key{paint, pattern, {c.r, c.g, c.b, c.a}};
    {
        std::lock_guard lock(mutex);
        if (auto it = made.find(key); it != made.end()) return it->second;
    }
    // Painted outside the lock, so a worker painting ahead never holds up a scene asking for
    // another; when both paint the same one, the first kept is the one everyone gets.
    std::shared_ptr<Texture> texture = paint ? PaintFor(pattern, c) : RimFor(pattern, c);
    if (!texture) return nullptr;
    std::lock_guard lock(mutex);
    return made.emplace(std::move(key), std::move(texture)).first->second;
}

}  // namespace

const std::vector<std::string>& PaintPatterns() {
    static const std::vector<std::string> patterns = {"factory", "stripes", "checker", "fade",
                                                      "tiger",   "camo",    "flames",  "carbon"};
    return patterns;
}

const std::vector<std::string>& RimPatterns() {
    static const std::vector<std::string> patterns = {"factory", "black", "chrome", "match", "gold", "neon"};
    return patterns;
}

std::shared_ptr<Texture> MakePaint(const std::string& pattern, glm::vec4 bikeColour,
                                   const std::shared_ptr<Texture>& factory) {
    if (pattern == "factory") return factory ? factory : Texture::Solid(bikeColour);
    return Cached(true, pattern, bikeColour);
}

std::shared_ptr<Texture> MakeRim(const std::string& pattern, glm::vec4 bikeColour,
                                 const std::shared_ptr<Texture>& factory) {
    if (pattern == "factory") return factory ? factory : Texture::Solid(kInk);
    return Cached(false, pattern, bikeColour);
}

}  // namespace ks::content
