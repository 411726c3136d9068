// A TrueType font and its glyph atlases, one per pixel size in use, baked with stb_truetype so
// text is crisp at every canvas scale. Body text is DejaVu Sans and DejaVu Sans Bold; headings and
// big numbers use a display face, Bebas Neue, or DejaVu Sans Bold where that is not installed.
#pragma once

#include <filesystem>
#include <future>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace ks {

class Font {
  public:
    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        glm::vec2 offsetMin{0.0f}, offsetMax{0.0f};  // from the pen on the baseline, pixels, y down
        float advance = 0.0f;
    };
    struct Atlas {
        std::shared_ptr<Texture> texture;
        std::unordered_map<char32_t, Glyph> glyphs;
        float ascent = 0.0f, descent = 0.0f, lineHeight = 0.0f;  // pixels; descent is negative
        const Glyph* Find(char32_t c) const;  // '?' for what the atlas lacks, null if not even that
    };

    // Throws std::runtime_error naming the file when it is missing or not a font.
    explicit Font(const std::filesystem::path& file);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Bakes on first use; sizes are clamped to 4..256 pixels. With `bakesGlyphs` off the atlas
    // has the same advances and line metrics but no texture and no glyph boxes: enough to lay
    // text out, nothing to draw.
    const Atlas& AtlasFor(int pixelSize);
    // Starts baking the atlas for `pixelSize` on a worker, so that AtlasFor later only waits for
    // what is left of it. Does nothing when it is baked or on its way already, or without
    // `bakesGlyphs`. Call AtlasFor and BakeAhead from one thread.
    void BakeAhead(int pixelSize);
    // The atlas for `pixelSize` with its coverage moved by `distance` texels, for an outline of that
    // many pixels that takes three samples a pixel instead of eight: a texture the atlas's size
    // whose red is the coverage `distance` texels right of each texel, green the texel's own and
    // blue the coverage `distance` texels left (what the copies moved left, not at all and right
    // show there). Baked on first use and kept; null where the eight samples have to do: without
    // `bakesGlyphs`, past kMaxOutline, past kOutlinesPerAtlas distances for one size, or for an
    // atlas of more than kMaxSpreadTexels (the biggest type, a countdown's figures, shows for
    // moments, and its spread would keep megabytes).
    const std::shared_ptr<Texture>& OutlineFor(int pixelSize, int distance);
    static constexpr int kMaxOutline = 8;
    static constexpr int kOutlinesPerAtlas = 4;
    static constexpr int kMaxSpreadTexels = 1024 * 256;  // 1 MB spread
    // Off for a run that never draws (headless): a baked atlas is megabytes nobody looks at.
    static inline bool bakesGlyphs = true;
    const std::filesystem::path& file() const { return file_; }

    // The game's faces. LoadDefaults throws (naming the file) when one is missing: a start-up error.
    static constexpr const char* kDefaultDir = "/usr/share/fonts/truetype/dejavu";
    static void LoadDefaults(const std::filesystem::path& dir = kDefaultDir,
                             const std::filesystem::path& display = kDisplayFile);
    static bool defaultsLoaded();
    static constexpr const char* kDisplayFile = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf";
    static Font* Regular();
    static Font* Bold();
    // The display face; Bold when its file was missing or unreadable (a log line says so).
    static Font* Display();

  private:
    struct Info;
    void LineMetrics(int pixelSize, Atlas& atlas) const;
    Atlas Bake(int pixelSize) const;  // reads only the font, so it may run on a worker
    std::filesystem::path file_;
    // Shared with the atlases' textures, which bake their pixels again from it when asked.
    std::shared_ptr<std::vector<unsigned char>> data_ = std::make_shared<std::vector<unsigned char>>();
    std::unique_ptr<Info> info_;
    std::map<int, Atlas> atlases_;
    std::map<int, std::future<Atlas>> baking_;                          // the sizes BakeAhead started
    std::map<int, Atlas> metrics_;                                      // the unbaked ones
    std::map<std::pair<int, int>, std::shared_ptr<Texture>> outlines_;  // by size and distance
};

}  // namespace ks
