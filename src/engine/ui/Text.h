// A label: UTF-8 text in DejaVu Sans (or Bold, or the display face), aligned in its rect, wrapped at word
// boundaries, with an outline or drop shadow so it stays legible over a moving 3D scene. Labels are not
// raycast targets by default, so they never take a click from what they sit on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Theme.h"

namespace ks {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    enum class Effect { None, Outline, Shadow };

    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 22;  // canvas units
    bool bold = false;
    bool display = false;  // the display face, for headings and big numbers (over bold)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    Effect effect = Effect::None;
    glm::vec4 effectColour = Theme::outline;
    float effectDistance = 2.0f;  // canvas units
    // A caret before this code point (InputField sets it while focused); -1 for none.
    int caretIndex = -1;
    // The laid-out glyphs drawn scaled about the rect's centre, for a figure that punches in: a
    // change of zoom moves quads but never lays the text out again or bakes another atlas size.
    float zoom = 1.0f;

    // Lays the text out again only when it, its rect, its size or its alignment changed since
    // the last draw; otherwise it adds the quads of the last layout. Glyphs off the screen are
    // left out, so a long text costs only what shows.
    void Draw(DrawList2D& list, const UIRect& screen, float scale) const override;
    // How many times this label has been laid out (for tests of the cache above).
    int layouts() const { return layouts_; }

    // The width of one line of `utf8` at a pixel size (no wrapping), in pixels.
    static float MeasureLine(const std::string& utf8, int pixelSize, bool bold);
    // Outlines sample the atlas spread for their distance (three samples a pixel) where one is
    // baked; off, every outline takes the atlas's eight samples. The two look the same.
    static inline bool spreadOutlines = true;

  private:
    struct Placed {
        glm::vec2 min, max, uvMin, uvMax;
    };
    // What the last layout was made from, and what it made.
    struct Layout {
        std::string text;
        UIRect screen;
        float scale = 0.0f;
        int fontSize = 0;
        bool bold = false;
        bool display = false;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = true;
        int caretIndex = -1;
        float effectDistance = 0.0f;
        glm::ivec2 screenSize{0};
        std::vector<Placed> glyphs;  // those on the screen
        std::optional<glm::vec2> caretAt;
    };
    bool LayoutIsCurrent(const UIRect& screen, float scale) const;

    mutable Layout layout_;
    mutable bool laidOut_ = false;
    mutable int layouts_ = 0;
};

// UTF-8 helpers shared by the text widgets. Invalid bytes decode as U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);
std::string EncodeUtf8(const std::u32string& text);

}  // namespace ks
