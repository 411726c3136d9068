// The sources of the renderer's GLSL programs (OpenGL 3.3 core), ready to compile.
#pragma once

#include <string>

namespace ks::gl {

struct ShaderSource {
    std::string vertex, fragment;
};

// What a material needs of the mesh program; each combination is its own compiled program, so a
// pixel runs only its own path (no texture fetch for a plain colour, no light loop without lights).
struct MeshVariant {
    bool lit = true;
    bool textured = true;
    bool pointLights = true;  // lit by the nearest point lights as well as the sun
    bool coloured = true;     // the mesh's vertex colours are not all white
    int fog = 0;              // 0 off, 1 linear, 2 exponential
    int key() const {
        return (lit ? 1 : 0) | (textured ? 2 : 0) | (pointLights ? 4 : 0) | (coloured ? 8 : 0) | (fog << 4);
    }
    static MeshVariant FromKey(int key) {
        return {(key & 1) != 0, (key & 2) != 0, (key & 4) != 0, (key & 8) != 0, key >> 4};
    }
};

ShaderSource MeshShader(const MeshVariant& variant);  // meshes, drawn instanced
// The gradient sky over the whole screen, with the sun's glow when `glow`, for a gradient exponent
// of `exponentHalves` / 2 (SkyExponentHalves), or any exponent when it is 0.
ShaderSource SkyShader(int exponentHalves, bool glow);
constexpr int kMaxSkyHalves = 16;
int SkyExponentHalves(float exponent);  // 0 when the exponent is not a whole or half up to 8
ShaderSource SunShader();               // the sky and the sun's disc per pixel, over the disc's rectangle
// What a sprite program draws: soft discs on the ground or facing the camera, or plain lines.
enum class SpriteKind { Shadow, Particle, Line };
// Where a sprite's disc starts to fade, 0..1 of its radius, and the faintest alpha it draws: a pixel
// at or below that blends nothing. The sprite pass sizes a shadow's square by the same two.
constexpr float SpriteInner(SpriteKind kind) {
    return kind == SpriteKind::Shadow ? 0.2f : 0.35f;
}
constexpr float kSpriteFaintest = 0.002f;
// The sprite program of `kind`; particles with the fog mode `fog` (0 off, 1 linear, 2 exponential)
// built in, shadows and lines with none.
ShaderSource SpriteShader(SpriteKind kind, int fog = 0);
// The overlay's rounded, filled and clipped quads; `textured` for those that show a texture,
// `radial` for clock-like fills, `outline` for a mask's eight moved copies drawn as one.
ShaderSource UiShader(bool textured = true, bool radial = true, bool outline = false, bool spread = false);
// A glyph's outline from its atlas spread for the outline (three samples in place of eight).
ShaderSource UiSpreadShader();
// The overlay's unclipped, unfilled, untextured rounded plates.
ShaderSource UiPlateShader();
// The overlay's unclipped, unfilled, untextured square plates: a flat colour.
ShaderSource UiSolidShader();

}  // namespace ks::gl
