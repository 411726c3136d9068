// Font loading and atlas baking (stb_truetype; the implementation is linked from libstb).
#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/Log.h"

namespace ks {
namespace {

// Latin-1 plus the few symbols the game's labels use (euro, ellipsis, bullet, arrows, tick, star,
// the triangles of drop-downs and arrow buttons).
constexpr int kExtras[] = {0x20AC, 0x2026, 0x2022, 0x2190, 0x2191, 0x2192, 0x2193, 0x2713, 0x2605,
                           0x2014, 0x2013, 0x2018, 0x2019, 0x201C, 0x201D, 0x25B2, 0x25B6, 0x25BC,
                           0x25C0, 0x25B4, 0x25B8, 0x25BE, 0x25C2, 0x2039, 0x203A};

std::vector<int> Codepoints() {
    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    codepoints.insert(codepoints.end(), std::begin(kExtras), std::end(kExtras));
    return codepoints;
}

// Blank columns down both sides of an atlas, so that its coverage moved sideways for an outline
// (Font::OutlineFor) never runs off the texture's edge, where filtering would repeat the edge.
constexpr int kSideMargin = Font::kMaxOutline + 1;

// Packs the glyphs into a side x side coverage bitmap, between the side margins (the boxes the
// packer gives are from the left margin); false when they do not all fit.
bool Pack(const unsigned char* font, int side, int pixelSize, std::vector<int>& codepoints,
          std::vector<stbtt_packedchar>& packed, std::vector<unsigned char>& alpha) {
    alpha.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context ctx;
    if (!stbtt_PackBegin(&ctx, alpha.data() + kSideMargin, side - 2 * kSideMargin, side, side, 1, nullptr))
        return false;
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(pixelSize);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&ctx, font, 0, &range, 1);
    stbtt_PackEnd(&ctx);
    return ok != 0;
}

// The rows the packer filled, and the padding row under the lowest glyph: the packer fills from
// the top, so a square atlas is often half empty at the bottom. Linear filtering reaches half a
// texel past a glyph's box, into that blank padding row, and clamping repeats it below.
int UsedRows(const std::vector<stbtt_packedchar>& packed, int side) {
    int rows = 1;
    for (const stbtt_packedchar& p : packed) rows = std::max(rows, int(p.y1) + 1);
    return std::min(rows, side);
}

// The coverage of an atlas baked before, the same again from the font's bytes.
std::vector<unsigned char> Repack(const unsigned char* font, int side, int rows, int pixelSize) {
    std::vector<int> codepoints = Codepoints();
    std::vector<stbtt_packedchar> unused(codepoints.size());
    std::vector<unsigned char> alpha;
    Pack(font, side, pixelSize, codepoints, unused, alpha);
    alpha.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(rows));
    return alpha;
}

// An atlas's coverage and the same moved `distance` texels either way, in one RGBA texel: red from
// the right, green its own, blue from the left. Past the atlas's edges it repeats the edge texel, as
// filtering does there (blank, in the side margins), so that a filtered sample of each channel is
// the atlas's own sample `distance` texels over.
std::vector<unsigned char> Spread(const std::vector<unsigned char>& coverage, int width, int rows,
                                  int distance) {
    std::vector<unsigned char> out(coverage.size() * 4, 0);
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row =
            coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        unsigned char* to = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x, to += 4) {
            to[0] = row[std::min(x + distance, width - 1)];
            to[1] = row[x];
            to[2] = row[std::max(x - distance, 0)];
        }
    }
    return out;
}

std::unique_ptr<Font> g_regular;
std::unique_ptr<Font> g_bold;
std::unique_ptr<Font> g_display;

}  // namespace

struct Font::Info {
    stbtt_fontinfo font;
};

Font::Font(const std::filesystem::path& file) : file_(file), info_(std::make_unique<Info>()) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open the font file " + file.string() +
                                 " (install fonts-dejavu-core)");
    // In one read: a character at a time took longer than baking the atlases.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        data_->resize(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(data_->data()), size)) data_->clear();
    }
    if (data_->empty() ||
        !stbtt_InitFont(&info_->font, data_->data(), stbtt_GetFontOffsetForIndex(data_->data(), 0)))
        throw std::runtime_error("The font file " + file.string() + " is not a TrueType font");
}

Font::~Font() = default;

const Font::Glyph* Font::Atlas::Find(char32_t c) const {
    auto it = glyphs.find(c);
    if (it == glyphs.end()) it = glyphs.find(U'?');
    return it == glyphs.end() ? nullptr : &it->second;
}

void Font::LineMetrics(int pixelSize, Atlas& atlas) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
    atlas.ascent = static_cast<float>(ascent) * scale;
    atlas.descent = static_cast<float>(descent) * scale;
    atlas.lineHeight = static_cast<float>(ascent - descent + gap) * scale;
}

const Font::Atlas& Font::AtlasFor(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second;
    if (!bakesGlyphs) {
        if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
        const std::vector<int> codepoints = Codepoints();
        // The advance the packer would give each glyph: the font's own, at this pixel height.
        Atlas atlas;
        const float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
        for (int c : codepoints) {
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info_->font, stbtt_FindGlyphIndex(&info_->font, c), &advance, &bearing);
            atlas.glyphs[static_cast<char32_t>(c)].advance = scale * static_cast<float>(advance);
        }
        LineMetrics(pixelSize, atlas);
        return metrics_.emplace(pixelSize, std::move(atlas)).first->second;
    }
    if (auto it = baking_.find(pixelSize); it != baking_.end()) {
        Atlas atlas = it->second.get();
        baking_.erase(it);
        return atlases_.emplace(pixelSize, std::move(atlas)).first->second;
    }
    return atlases_.emplace(pixelSize, Bake(pixelSize)).first->second;
}

void Font::BakeAhead(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    if (!bakesGlyphs || atlases_.count(pixelSize) || baking_.count(pixelSize)) return;
    baking_.emplace(pixelSize, std::async(std::launch::async, [this, pixelSize] { return Bake(pixelSize); }));
}

const std::shared_ptr<Texture>& Font::OutlineFor(int pixelSize, int distance) {
    static const std::shared_ptr<Texture> none;
    pixelSize = std::clamp(pixelSize, 4, 256);
    if (!bakesGlyphs || distance < 1 || distance > kMaxOutline) return none;
    const std::pair key{pixelSize, distance};
    if (auto it = outlines_.find(key); it != outlines_.end()) return it->second;
    const auto first = outlines_.lower_bound({pixelSize, 0}),
               last = outlines_.lower_bound({pixelSize + 1, 0});
    if (std::distance(first, last) >= kOutlinesPerAtlas) return none;
    const Texture* atlas = AtlasFor(pixelSize).texture.get();
    if (!atlas || atlas->width() * atlas->height() > kMaxSpreadTexels) return none;
    const int side = atlas->width(), rows = atlas->height();
    // The atlas lets go of its pixels once they are on the GPU; then they are made again.
    const std::vector<unsigned char> coverage =
        atlas->hasPixels() ? atlas->pixels() : Repack(data_->data(), side, rows, pixelSize);
    auto texture = std::make_shared<Texture>(side, rows, Spread(coverage, side, rows, distance));
    texture->wrap = Texture::Wrap::Clamp;
    texture->mipmaps = false;
    texture->releaseAfterUpload = true;
    texture->remakePixels = [data = data_, side, rows, pixelSize, distance] {
        return Spread(Repack(data->data(), side, rows, pixelSize), side, rows, distance);
    };
    return outlines_.emplace(key, std::move(texture)).first->second;
}

Font::Atlas Font::Bake(int pixelSize) const {
    std::vector<int> codepoints = Codepoints();
    std::vector<stbtt_packedchar> packed(codepoints.size());

    // Grow the atlas until everything fits; a glyph takes about size x 0.7 size pixels.
    int side = 128;
    while (side * side < static_cast<int>(codepoints.size()) * pixelSize * pixelSize * 7 / 10 && side < 4096)
        side *= 2;
    std::vector<unsigned char> alpha;
    for (;; side *= 2)
        if (Pack(data_->data(), side, pixelSize, codepoints, packed, alpha) || side >= 4096) break;
    const int rows = UsedRows(packed, side);
    alpha.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(rows));
    alpha.shrink_to_fit();

    Atlas atlas;
    atlas.texture = std::make_shared<Texture>(side, rows, std::move(alpha), Texture::Format::Alpha8);
    atlas.texture->wrap = Texture::Wrap::Clamp;
    atlas.texture->mipmaps = false;
    // Never edited, so its pixels go once uploaded; a renderer that has no copy yet (another
    // window, a lost context) gets them baked again, the same, from the font's bytes.
    atlas.texture->releaseAfterUpload = true;
    atlas.texture->remakePixels = [data = data_, side, rows, pixelSize] {
        return Repack(data->data(), side, rows, pixelSize);
    };
    const float invX = 1.0f / static_cast<float>(side), invY = 1.0f / static_cast<float>(rows);
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        g.uvMin = {(p.x0 + kSideMargin) * invX, p.y0 * invY};
        g.uvMax = {(p.x1 + kSideMargin) * invX, p.y1 * invY};
        g.offsetMin = {p.xoff, p.yoff};
        g.offsetMax = {p.xoff2, p.yoff2};
        g.advance = p.xadvance;
        atlas.glyphs[static_cast<char32_t>(codepoints[i])] = g;
    }
    LineMetrics(pixelSize, atlas);
    return atlas;
}

void Font::LoadDefaults(const std::filesystem::path& dir, const std::filesystem::path& display) {
    if (g_regular && g_bold) return;
    auto regular = std::make_unique<Font>(dir / "DejaVuSans.ttf");
    auto bold = std::make_unique<Font>(dir / "DejaVuSans-Bold.ttf");
    g_regular = std::move(regular);
    g_bold = std::move(bold);
    // Headings read fine in bold body type, so a missing display face is not worth stopping for.
    try {
        g_display = std::make_unique<Font>(display);
    } catch (const std::exception& e) {
        g_display.reset();
        Log::Warn("headings use DejaVu Sans Bold: {}", e.what());
    }
}

bool Font::defaultsLoaded() {
    return g_regular && g_bold;
}
Font* Font::Regular() {
    return g_regular.get();
}
Font* Font::Bold() {
    return g_bold.get();
}
Font* Font::Display() {
    return g_display ? g_display.get() : g_bold.get();
}

}  // namespace ks
