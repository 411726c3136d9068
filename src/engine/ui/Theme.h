// The game's one look: palette, corner radius and type sizes at the 1280x720 reference, so every
// scene builder draws panels, buttons and HUD numbers the same way.
#pragma once

#include <glm/glm.hpp>

namespace ks {

// A colour from 0xRRGGBB and an opacity.
constexpr glm::vec4 Rgb(unsigned hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

// The same colour at another opacity.
constexpr glm::vec4 WithAlpha(glm::vec4 colour, float alpha) {
    return {colour.x, colour.y, colour.z, alpha};
}

struct Theme {
    static constexpr glm::vec4 navy = Rgb(0x14213D);  // opaque bars and dialogs, text on light faces
    static constexpr glm::vec4 panel = WithAlpha(navy, 0.9f);
    static constexpr glm::vec4 control = Rgb(0x2A3B5F);  // a track, box or chip on navy: a step lighter
    static constexpr glm::vec4 accent = Rgb(0xFCA311);   // the one action that matters on a screen
    static constexpr glm::vec4 text = Rgb(0xFFFFFF);
    static constexpr glm::vec4 secondary = Rgb(0xE5E5E5);   // secondary text and disabled states
    static constexpr glm::vec4 success = Rgb(0x2EC4B6);     // owned, success
    static constexpr glm::vec4 fail = Rgb(0xE63946);        // refusals, fail
    static constexpr glm::vec4 dim = Rgb(0x05080F, 0.65f);  // the shade between a dialog and the screen
    static constexpr glm::vec4 black = Rgb(0x000000);       // shades over the race and text outlines
    static constexpr glm::vec4 outline = WithAlpha(black, 0.85f);
    static constexpr glm::vec4 clear = {0.0f, 0.0f, 0.0f, 0.0f};

    static constexpr float cornerRadius = 12.0f;
    static constexpr int titleSize = 40;   // bold
    static constexpr int buttonSize = 28;  // bold
    static constexpr int bodySize = 22;
    static constexpr int hudSize = 48;  // with a dark outline
    // The smallest text anywhere: 14 px in a 960x540 window, the smallest the game is laid out for.
    static constexpr int captionSize = 18;
    static constexpr float minTouchTarget = 64.0f;
    static constexpr float safeMargin = 24.0f;
};

}  // namespace ks
