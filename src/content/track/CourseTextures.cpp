// Procedural course textures: a tiling value noise under hand-placed markings.
#include "content/track/CourseTextures.h"

#include "engine/render/Noise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ks::content::course {
namespace {

// Two octaves of coarse blotches and fine grain, centred on 0, tiling over `size` pixels.
float Grain(int x, int y, int size, unsigned seed) {
    // The tile spans 8 noise cells whatever its pixel size, matching the 8 passed as third
    // argument. The fine term below is hashed per pixel and adds at most 0.4 either way.
    const float coarse = Noise::Value(float(x) * 8.0f / float(size), float(y) * 8.0f / float(size), 8, seed);
    const float fine = float(Noise::Hash(std::uint32_t(x), std::uint32_t(y), seed + 7u) & 0xFFu) / 255.0f;
    return (coarse - 0.5f) * 1.2f + (fine - 0.5f) * 0.8f;
}

// An RGBA image that starts white and opaque. Set writes only the colour bytes, so alpha stays
// 255.
class Canvas {
  public:
    Canvas(int w, int h) : w_(w), h_(h), rgba_(std::size_t(w) * std::size_t(h) * 4, 255) {}
    void Set(int x, int y, glm::vec3 c) {
        const std::size_t k = (std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 4;
        // Grain can push a pale base past 1, which would not fit a byte; the 0.5 added below
        // rounds instead of truncating.
        c = glm::clamp(c, 0.0f, 1.0f);
        rgba_[k] = std::uint8_t(c.r * 255.0f + 0.5f);
        rgba_[k + 1] = std::uint8_t(c.g * 255.0f + 0.5f);
        rgba_[k + 2] = std::uint8_t(c.b * 255.0f + 0.5f);
    }
    // Moves the pixels into the texture, so the canvas must not be painted on afterwards.
    std::shared_ptr<Texture> Done() { return std::make_shared<Texture>(w_, h_, std::move(rgba_)); }

  private:
    int w_, h_;
    std::vector<std::uint8_t> rgba_;
};

// A course's textures depend on their arguments alone: one painted for a level is shared by every
// course that asks for the same while it lives, and one being painted is waited for rather than
// painted twice.
struct Painted {
    // Weak, so the table itself never keeps a texture alive.
    std::weak_ptr<Texture> texture;
    // Valid only while some thread is painting this entry.
    std::shared_future<std::shared_ptr<Texture>> pending;
};

// Guards both g_painted and g_held.
std::mutex g_mutex;
std::map<std::string, Painted> g_painted;
std::vector<std::shared_ptr<Texture>> g_held;

// Joins the values with colons, so 1, 23 and 12, 3 stay different keys. Every argument that
// changes the picture has to be in it, or two pictures would share one entry.
std::string Key(const char* kind, std::initializer_list<std::uint32_t> values) {
    std::string key = kind;
    for (const std::uint32_t v : values) key += ':' + std::to_string(v);
    return key;
}

// The exact bit pattern, because decimal text would round nearly equal colours to the same key.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Returns the live texture for the key, waits for the thread already painting it, or paints it
// here. The lock covers only the table lookups: painting under it would hold up every other key,
// and a waiter holding it would block the painter, which needs it again to finish.
std::shared_ptr<Texture> Shared(const std::string& key,
                                const std::function<std::shared_ptr<Texture>()>& paint) {
    std::promise<std::shared_ptr<Texture>> painting;
    std::shared_future<std::shared_ptr<Texture>> pending;
    {
        const std::lock_guard lock(g_mutex);
        Painted& slot = g_painted[key];
        if (auto texture = slot.texture.lock()) return texture;
        pending = slot.pending;
        // No live texture and nobody painting, so this caller becomes the painter. Its local copy
        // stays invalid, which is how the test after the lock tells painter from waiter.
        if (!pending.valid()) slot.pending = painting.get_future().share();
    }
    if (pending.valid()) return pending.get();
    auto texture = paint();
    // Wakes the waiters before the table is updated; a caller arriving in between still finds the
    // future and gets the texture from it.
    painting.set_value(texture);
    const std::lock_guard lock(g_mutex);
    Painted& slot = g_painted[key];
    slot.texture = texture;
    // The future's shared state holds a strong reference, so leaving it in place would stop the
    // weak pointer from ever expiring.
    slot.pending = {};
    return texture;
}

std::shared_ptr<Texture> PaintAsphalt(unsigned seed) {
    constexpr int kSize = 256;
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Sampled at pixel centres, which keeps the markings symmetric about the middle of the
            // road.
            const float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            glm::vec3 c = glm::vec3(0.23f, 0.235f, 0.25f) + glm::vec3(0.05f) * Grain(x, y, kSize, seed);
            // Worn darker where wheels run, a third of the way in from each side.
            c *= 1.0f - 0.06f * std::exp(-std::pow((std::abs(u - 0.5f) - 0.2f) / 0.07f, 2.0f));
            // Each edge line comes out 4 pixels wide: x 6 to 9 on the left, 246 to 249 on the
            // right.
            const bool edgeLine = (u > 0.022f && u < 0.040f) || (u > 0.960f && u < 0.978f);
            // Painted over the first half of v only, so dash and gap are equally long when the
            // texture repeats.
            const bool centreLine = std::abs(u - 0.5f) < 0.007f && v < 0.5f;
            if (edgeLine || centreLine)
                c = glm::vec3(0.86f) + glm::vec3(0.05f) * Grain(x, y, kSize, seed + 3u);
            canvas.Set(x, y, c);
        }
    return canvas.Done();
}

// One grain value scales all three channels of the variation, so the ground shifts between related
// shades without coloured noise.
std::shared_ptr<Texture> PaintGround(glm::vec3 base, glm::vec3 variation, unsigned seed) {
    constexpr int kSize = 128;
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) canvas.Set(x, y, base + variation * Grain(x, y, kSize, seed));
    return canvas.Done();
}

std::shared_ptr<Texture> PaintPaving(glm::vec3 base, int slabs, unsigned seed) {
    constexpr int kSize = 128;
    // Keeps the division below from dividing by zero. A divisor of 128 gives even slabs: 4 makes
    // them 32 pixels wide.
    slabs = std::max(1, slabs);
    const int slab = kSize / slabs;
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Each slab a shade of its own, joints dark.
            const float shade =
                (float(Noise::Hash(std::uint32_t(x / slab), std::uint32_t(y / slab), seed) & 0xFFu) / 255.0f -
                 0.5f) *
                0.06f;
            glm::vec3 c = base + glm::vec3(shade) + glm::vec3(0.03f) * Grain(x, y, kSize, seed);
            // Only the two leading edges of a slab are darkened; its neighbour, or the next
            // repeat, supplies the joint on the other sides.
            if (x % slab < 2 || y % slab < 2) c *= 0.7f;
            canvas.Set(x, y, c);
        }
    return canvas.Done();
}

std::shared_ptr<Texture> PaintWindow(unsigned seed) {
    constexpr int kSize = 256, kBays = 4, kBay = kSize / kBays;
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int bx = x % kBay, by = y % kBay;
            glm::vec3 c = glm::vec3(0.92f) + glm::vec3(0.04f) * Grain(x, y, kSize, seed);
            // In a bay of 64 pixels the pane covers bx 12 to 51 and by 18 to 53, with wall left
            // all round.
            const bool window = bx >= 12 && bx < kBay - 12 && by >= 18 && by < kBay - 10;
            if (window) {
                // Hashed by bay rather than by pixel, so a whole window agrees; two low bits both
                // zero light about one in four.
                const bool lit =
                    (Noise::Hash(std::uint32_t(x / kBay), std::uint32_t(y / kBay), seed + 1u) & 3u) == 0u;
                // Glass: a dark pane with a faint sky reflection towards its top, or warm when lit.
                const float t = float(by - 18) / float(kBay - 28);
                c = lit ? glm::vec3(1.0f, 0.82f, 0.5f)
                        : glm::mix(glm::vec3(0.30f, 0.36f, 0.45f), glm::vec3(0.12f, 0.14f, 0.18f), t);
                if (bx == kBay / 2) c *= 0.6f;  // the mullion
            }
            canvas.Set(x, y, c);
        }
    return canvas.Done();
}

}  // namespace

std::shared_ptr<Texture> AsphaltTexture(unsigned seed) {
    return Shared(Key("asphalt", {seed}), [=] { return PaintAsphalt(seed); });
}

std::shared_ptr<Texture> GroundTexture(glm::vec3 base, glm::vec3 variation, unsigned seed) {
    return Shared(Key("ground", {Bits(base.r), Bits(base.g), Bits(base.b), Bits(variation.r),
                                 Bits(variation.g), Bits(variation.b), seed}),
                  [=] { return PaintGround(base, variation, seed); });
}

std::shared_ptr<Texture> PavingTexture(glm::vec3 base, int slabs, unsigned seed) {
    return Shared(Key("paving", {Bits(base.r), Bits(base.g), Bits(base.b), std::uint32_t(slabs), seed}),
                  [=] { return PaintPaving(base, slabs, seed); });
}

std::shared_ptr<Texture> WindowTexture(unsigned seed) {
    return Shared(Key("window", {seed}), [=] { return PaintWindow(seed); });
}

// Swaps the held set before sweeping, so textures that only the old set kept alive have expired by
// the time the table is searched. Those in both sets survive, because the argument already holds
// them.
void HoldPainted(std::vector<std::shared_ptr<Texture>> textures) {
    const std::lock_guard lock(g_mutex);
    g_held = std::move(textures);
    // Forget what nothing holds any more, so the table stays as small as what is in use.
    std::erase_if(g_painted, [](const auto& entry) {
        // An entry still being painted has an empty weak pointer too; dropping it would let a
        // second caller start the same painting.
        return entry.second.texture.expired() && !entry.second.pending.valid();
    });
}

}  // namespace ks::content::course
