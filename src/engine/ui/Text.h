// A label: UTF-8 text in DejaVu Sans (or Bold, or the display face), aligned in its rect, wrapped at word
// boundaries, with an outline or drop shadow so it stays legible over a moving 3D scene. Labels are not
// raycast targets by default, so they never take a click from what they sit on.
#pragma once

#include <string>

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

    void Draw(DrawList2D& list, const UIRect& screen, float scale) const override;

    // The width of one line of `utf8` at a pixel size (no wrapping), in pixels.
    static float MeasureLine(const std::string& utf8, int pixelSize, bool bold);
};

// UTF-8 helpers shared by the text widgets. Invalid bytes decode as U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);
std::string EncodeUtf8(const std::u32string& text);

}  // namespace ks
