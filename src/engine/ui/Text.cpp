// Text layout (lines, wrapping, alignment) into one quad per glyph from the font atlas, kept
// until the text or its rect changes.
#include "engine/ui/Text.h"

#include <cmath>
#include <optional>

#include "engine/platform/Screen.h"
#include "engine/ui/Font.h"

namespace ks {

// Decodes UTF-8 into code points, breaks them into lines and places one quad per glyph, which Draw
// replays from layout_ until something the layout depends on changes. Colour, effect and zoom are
// applied during the replay, so animating them needs no new layout. Line ranges and the caret
// index count code points, not bytes. The decoder steps one byte past a malformed sequence, so a
// valid character right after it survives.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // The loop condition keeps the size above zero, so the subtraction cannot wrap; a sequence
        // cut off by the end of the string is rejected before its missing bytes are read.
        if (extra < 0 || i + static_cast<std::size_t>(extra) > s.size() - 1) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3
        // << 6) | 0x29 gives U+00E9.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        out.push_back(ok ? c : U'\uFFFD');
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

// Each branch starts at the first code point that needs one more byte. U+00E9 takes the second:
// 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// The end is exclusive: it is the newline or space the line broke at, the first code point of the
// next line after a mid-word break, or the end of the text.
struct Line {
    std::size_t begin, end;  // code point range
    float width;
};

// A character without a glyph has no width, matching Draw, which skips it without moving the pen.
float Advance(const Font::Atlas& atlas, char32_t c) {
    const Font::Glyph* g = atlas.Find(c);
    return g ? g->advance : 0.0f;
}

// Greedy word wrap: break after the last space that fits, or mid-word when a word alone is too wide.
std::vector<Line> BreakLines(const std::u32string& text, const Font::Atlas& atlas, float maxWidth,
                             bool wrap) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    // Reaching text.size() is allowed so that empty text, or text ending in a newline, still
    // yields an empty last line where a caret can stand.
    while (begin <= text.size()) {
        float width = 0.0f;
        std::size_t i = begin, lastSpace = std::u32string::npos;
        float widthAtSpace = 0.0f;
        bool broke = false;
        for (; i < text.size() && text[i] != U'\n'; ++i) {
            const float a = Advance(atlas, text[i]);
            // Requiring i > begin puts at least one character on each line, so a very narrow rect
            // cannot loop forever. A space never forces a break itself.
            if (wrap && width + a > maxWidth + 0.5f && i > begin && text[i] != U' ') {
                if (lastSpace != std::u32string::npos) {
                    // The space belongs to neither line and its width is left out, so it does not
                    // shift centred or right-aligned text. With 10 px advances and a 40 px limit,
                    // "ab cd" overflows at d and gives "ab", 20 wide, then "cd".
                    lines.push_back({begin, lastSpace, widthAtSpace});
                    begin = lastSpace + 1;
                } else {
                    lines.push_back({begin, i, width});
                    begin = i;
                }
                broke = true;
                break;
            }
            if (text[i] == U' ') {
                lastSpace = i;
                widthAtSpace = width;
            }
            width += a;
        }
        if (broke) continue;
        lines.push_back({begin, i, width});
        if (i >= text.size()) break;
        begin = i + 1;  // past the newline
    }
    return lines;
}

}  // namespace

float Text::MeasureLine(const std::string& utf8, int pixelSize, bool bold) {
    Font* font = bold ? Font::Bold() : Font::Regular();
    if (!font) return 0.0f;
    const Font::Atlas& atlas = font->AtlasFor(pixelSize);
    float w = 0.0f;
    for (char32_t c : DecodeUtf8(utf8)) w += Advance(atlas, c);
    return w;
}

// Anything new that affects glyph positions or culling must be compared here and stored in Draw,
// or old quads will be reused. laidOut_ stops a default Layout from passing as a real one.
bool Text::LayoutIsCurrent(const UIRect& screen, float scale) const {
    const Layout* l = &layout_;
    return laidOut_ && l->screen.min == screen.min && l->screen.max == screen.max && l->scale == scale &&
           l->fontSize == fontSize && l->bold == bold && l->display == display && l->alignment == alignment &&
           l->wrap == wrap && l->caretIndex == caretIndex &&
           l->screenSize == glm::ivec2{Screen::width, Screen::height} &&
           l->effectDistance == effectDistance && l->text == text;
}

void Text::Draw(DrawList2D& list, const UIRect& screen, float scale) const {
    Font* font = display ? Font::Display() : bold ? Font::Bold() : Font::Regular();
    // An empty label with a caret still goes through layout, which is what positions the caret.
    if (!font || (text.empty() && caretIndex < 0)) return;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    // Fetched even when the layout is reused, because the quads need its texture and the caret its
    // ascent and descent.
    const Font::Atlas& atlas = font->AtlasFor(pixelSize);
    if (!LayoutIsCurrent(screen, scale)) {
        ++layouts_;
        laidOut_ = true;
        Layout& made = layout_;  // kept, so a text that changes every frame reuses its buffers
        made.glyphs.clear();
        made.caretAt.reset();
        made.text = text;
        made.screen = screen;
        made.scale = scale;
        made.fontSize = fontSize;
        made.bold = bold;
        made.display = display;
        made.alignment = alignment;
        made.wrap = wrap;
        made.caretIndex = caretIndex;
        made.effectDistance = effectDistance;

        const std::u32string chars = DecodeUtf8(text);
        const std::vector<Line> lines = BreakLines(chars, atlas, screen.width(), wrap);
        const int a = static_cast<int>(alignment);
        // Relies on TextAnchor listing three columns per row: LowerCenter is 7, so column 1 and
        // row 2.
        const int column = a % 3, row = a / 3;
        const float blockHeight = atlas.lineHeight * static_cast<float>(lines.size());
        float top = screen.min.y;
        if (row == 1) top = screen.min.y + (screen.height() - blockHeight) * 0.5f;
        if (row == 2) top = screen.max.y - blockHeight;

        const float width = static_cast<float>(Screen::width), height = static_cast<float>(Screen::height);
        // The same distance the effect uses below, so a glyph just off the screen is kept when its
        // shadow or outline could still reach in.
        const float margin = std::max(1.0f, std::round(effectDistance * scale));
        made.screenSize = {Screen::width, Screen::height};
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const Line& line = lines[l];
            float x = screen.min.x;
            if (column == 1) x = screen.min.x + (screen.width() - line.width) * 0.5f;
            if (column == 2) x = screen.max.x - line.width;
            // Centring can land between pixels: a 51 px line in a 100 px rect from 0 would start
            // at 24.5 and is moved to 25.
            x = std::round(x);
            const float baseline = std::round(top + atlas.ascent + atlas.lineHeight * static_cast<float>(l));
            // Goes one step past the last glyph so a caret at the end of a line gets a position;
            // the break comes before that index is read as a character. At a mid-word wrap the
            // index belongs to two lines, and the later one wins.
            for (std::size_t i = line.begin; i <= line.end; ++i) {
                if (caretIndex >= 0 && static_cast<std::size_t>(caretIndex) == i)
                    made.caretAt = glm::vec2{x, baseline};
                if (i == line.end) break;
                const Font::Glyph* g = atlas.Find(chars[i]);
                if (!g) continue;
                const glm::vec2 min{x + g->offsetMin.x, baseline + g->offsetMin.y};
                const glm::vec2 max{x + g->offsetMax.x, baseline + g->offsetMax.y};
                // Glyphs off the screen are never seen (with the effect's offset as margin).
                const bool seen = max.x >= -margin && max.y >= -margin && min.x <= width + margin &&
                                  min.y <= height + margin;
                if (g->offsetMax.x > g->offsetMin.x && seen)
                    made.glyphs.push_back({min, max, g->uvMin, g->uvMax});
                // The pen moves even when no quad was stored, so blank or culled glyphs keep their
                // space.
                x += g->advance;
            }
        }
    }
    const std::vector<Placed>& glyphs = layout_.glyphs;
    const std::optional<glm::vec2>& caretAt = layout_.caretAt;

    const glm::vec2 centre = screen.centre();
    // A zero, negative or non-finite zoom draws at normal size.
    const float z = std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
    Quad2D q;  // one quad for every glyph, holding the atlas once
    q.texture = atlas.texture;
    auto emit = [&](glm::vec2 offset, glm::vec4 c, float outline) {
        q.outline = outline;
        for (const Placed& p : glyphs) {
            // The offset is scaled too: with the centre at 100 and zoom 2, a point at 90 goes to
            // 80, and its shadow 2 px away lands 4 px away. The outline width is multiplied by z
            // for the same reason.
            q.min = centre + (p.min + offset - centre) * z;
            q.max = centre + (p.max + offset - centre) * z;
            q.uvMin = p.uvMin;
            q.uvMax = p.uvMax;
            q.colour = c;
            list.Add(q);
        }
    };
    const float d = std::max(1.0f, std::round(effectDistance * scale));
    glm::vec4 shade = effectColour;
    // Makes the effect fade with the label: an effect alpha of 0.85 on a label at 0.5 becomes
    // 0.425.
    shade.a *= drawColour().a;
    // Every outline under all of the fill: a glyph's outline reaches over its neighbours.
    if (effect == Effect::Outline) {
        // From the atlas spread for this distance where the font has it: the same outline in three
        // samples a pixel in place of eight.
        const std::shared_ptr<Texture>* spread =
            spreadOutlines ? &font->OutlineFor(pixelSize, static_cast<int>(d)) : nullptr;
        q.spread = spread && *spread;
        // The glyph UVs stay as they are, so the spread texture has to share the atlas's
        // arrangement.
        if (q.spread) q.texture = *spread;
        emit({0.0f, 0.0f}, shade, d * z);
        // The fill reuses this quad and must sample the plain atlas again.
        q.texture = atlas.texture;
        q.spread = false;
    } else if (effect == Effect::Shadow)
        emit({d, d}, shade, 0.0f);
    emit({0.0f, 0.0f}, drawColour(), 0.0f);

    if (caretAt) {
        // A fresh quad drops the glyph texture and UVs left from the text.
        q = Quad2D{};
        q.min = {caretAt->x, caretAt->y - atlas.ascent};
        q.max = {caretAt->x + std::max(1.0f, std::round(2.0f * scale)), caretAt->y - atlas.descent};
        q.colour = drawColour();
        list.Add(q);
    }
}

}  // namespace ks
