// The GLSL of the renderer's programs, one section each, and the sprites' fog.
// Each section ends with the function that hands its program's sources to the renderer.
#include "engine/render/gl/Shaders.h"

#include <algorithm>

namespace ks::gl {
namespace {

// ------------------------------------------------------------------ fog (sprites)

// The sprite programs' fog, by the FOG their defines give (0 off, 1 linear, 2 exponential); the
// mesh program has its own.
const char* kFogGLSL = R"(
#if FOG
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end
vec3 ApplyFog(vec3 c, float dist) {
#if FOG == 1
    return mix(uFogColor, c, clamp((uFogParams.z - dist) / max(1e-3, uFogParams.z - uFogParams.y), 0.0, 1.0));
#else
    return mix(uFogColor, c, exp(-uFogParams.x * dist));
#endif
}
#endif
)";

}  // namespace

// ------------------------------------------------------------------ meshes (lit, instanced)

namespace {

// Both stages are compiled with LIT, TEXTURED, POINT_LIGHTS, COLOURED (0 or 1) and FOG (0 off,
// 1 linear, 2 exponential) defined in front. A value the variant does not use is not passed on:
// a software rasteriser sets up and interpolates every one for every triangle and pixel.
const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
uniform mat4 uViewProj;
uniform vec2 uTexScale;
out vec3 vWorld;
#if LIT
out vec3 vNormal;
#endif
#if TEXTURED
out vec2 vUV;
#endif
#if COLOURED
out vec4 vColor;
#endif
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
#if LIT
    vNormal = aNormalMatrix * aNormal;
#endif
#if TEXTURED
    vUV = aUV * uTexScale;
#endif
#if COLOURED
    vColor = aColor;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFS = R"(
in vec3 vWorld;
#if LIT
in vec3 vNormal;
#endif
#if TEXTURED
in vec2 vUV;
#endif
#if COLOURED
in vec4 vColor;
#endif
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uSpecular;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uSunDir;  // towards the light
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];  // xyz, range
uniform vec3 uPointColor[4];
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end
uniform vec2 uFogLine;    // linear fog's factor is uFogLine.x - distance * uFogLine.y
out vec4 fragColor;
// The highlight's x^32 as five squarings: a software rasteriser makes pow() an exp2 of a log2,
// each a polynomial for every pixel.
float Pow32(float x) {
    x *= x;
    x *= x;
    x *= x;
    x *= x;
    return x * x;
}
void main() {
    vec4 base = uColor;
#if COLOURED
    base *= vColor;
#endif
#if TEXTURED
    base *= texture(uTex, vUV);
#endif
    vec3 c = base.rgb;
    vec3 toEye = uCamPos - vWorld;
    float dist = length(toEye);
#if LIT
    vec3 n = normalize(vNormal);
    vec3 v = toEye / max(dist, 1e-4);
    vec3 light = uAmbient;
    vec3 spec = vec3(0.0);
    float d = max(dot(n, uSunDir), 0.0);
    light += uSunColor * d;
    if (d > 0.0) spec += uSunColor * Pow32(max(dot(n, normalize(uSunDir + v)), 0.0));
#if POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 l = uPointPos[i].xyz - vWorld;
        float len = length(l);
        float fall = clamp(1.0 - len / uPointPos[i].w, 0.0, 1.0);
        fall *= fall;
        l /= max(len, 1e-4);
        float pd = max(dot(n, l), 0.0);
        light += uPointColor[i] * pd * fall;
        if (pd > 0.0) spec += uPointColor[i] * fall * Pow32(max(dot(n, normalize(l + v)), 0.0));
    }
#endif
    c = c * light + spec * uSpecular;
#endif
#if FOG == 1
    c = mix(uFogColor, c, clamp(uFogLine.x - dist * uFogLine.y, 0.0, 1.0));
#elif FOG == 2
    c = mix(uFogColor, c, exp(-uFogParams.x * dist));
#endif
    fragColor = vec4(c, base.a);
}
)";

}  // namespace

ShaderSource MeshShader(const MeshVariant& variant) {
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    const std::string defines = "#version 330 core\n#define LIT " + flag(variant.lit) +
                                "\n#define TEXTURED " + flag(variant.textured) + "\n#define POINT_LIGHTS " +
                                flag(variant.pointLights) + "\n#define COLOURED " + flag(variant.coloured) +
                                "\n#define FOG " + std::to_string(variant.fog) + "\n";
    return {defines + kMeshVS, defines + kMeshFS};
}

// ------------------------------------------------------------------ sky

namespace {

// The sky with its sun's glow, on one triangle that covers the screen. A software rasteriser pays
// for every pixel's maths and every value handed down to it, so a pixel gets only its view ray
// and works out the gradient and the glow with as little as gives the same colour; the disc, with
// its sharp edge, is drawn by the sun program over the disc's own rectangle.
const char* kSkyVS = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
noperspective out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // The far plane's point under each corner. Its w is the same all over the screen, so the ray
    // to it from the camera changes linearly in between.
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCamPos;
    // On the far plane: drawn after the opaque meshes, it only shades pixels they left empty.
    gl_Position = vec4(p, 0.99999, 1.0);  // just inside the far plane, or it is clipped away
}
)";

// Compiled with HALVES: the gradient's exponent in halves when it is a whole or half number up to
// kMaxSkyHalves, else 0 (any exponent, by pow); and GLOW 1 when the sun's glow is in view.
const char* kSkyFS = R"(
noperspective in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform vec3 uSunDir;
uniform vec3 uGlow;  // the glow's colour towards the sun; black without one
out vec4 fragColor;
void main() {
    float toUnit = inversesqrt(dot(vRay, vRay));
    float h = vRay.y * toUnit;
    // Up to the top colour above the horizon, down to the bottom one below: one power for both
    // sides (a software rasteriser would work out both sides of a choice between two). A whole
    // or half exponent is a few products (of a square root), far cheaper than a pow.
    float below = 1.0 - abs(h);
#if HALVES == 0
    float power = pow(below, uExponent);
#else
    float root = HALVES % 2 == 1 ? sqrt(below) : below, power = root;
    for (int i = 1; i < (HALVES % 2 == 1 ? HALVES : HALVES / 2); ++i) power *= root;
#endif
    vec3 c = mix(uHorizon, h >= 0.0 ? uTop : uBottom, 1.0 - power);
#if GLOW
    // The glow falls off as the 48th power of the cosine of the angle from the sun: six products.
    float x = max(dot(vRay, uSunDir), 0.0) * toUnit;
    float x3 = x * x * x, x6 = x3 * x3, x12 = x6 * x6, x24 = x12 * x12;
    c += uGlow * (x24 * x24);
#endif
    fragColor = vec4(c, 1.0);
}
)";

// The whole sky worked out per pixel, drawn over the screen rectangle uRect (x0, y0, x1, y1 in
// clip space) that holds the sun's disc.
const char* kSunVS = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec4 uRect;
out vec4 vFar;
void main() {
    int corner = gl_VertexID;  // two triangles, as the sky's cells
    vec2 p = vec2(corner == 1 || corner == 3 || corner == 4 ? uRect.z : uRect.x,
                  corner == 2 || corner >= 4 ? uRect.w : uRect.y);
    // The far plane's point under each corner, in the world; in between it changes linearly.
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

const char* kSunFS = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
    float h = dir.y;
    // Up to the top colour above the horizon, down to the bottom one below: one pow for both
    // sides (a software rasteriser would work out both sides of a choice between two).
    vec3 c = mix(uHorizon, h >= 0.0 ? uTop : uBottom, 1.0 - pow(1.0 - abs(h), uExponent));
    float cosA = dot(dir, uSunDir);
    float a = acos(clamp(cosA, -1.0, 1.0));
    c += uSunColor * 0.35 * pow(max(cosA, 0.0), 48.0);
    c = mix(c, uSunColor, smoothstep(uSunSize, uSunSize * 0.85, a));
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace

int SkyExponentHalves(float exponent) {
    const float halves = exponent * 2.0f;
    if (!(halves >= 1.0f && halves <= float(kMaxSkyHalves))) return 0;  // NaN too
    const int whole = int(halves);
    return halves == float(whole) ? whole : 0;
}

ShaderSource SkyShader(int exponentHalves, bool glow) {
    return {kSkyVS, "#version 330 core\n#define HALVES " + std::to_string(exponentHalves) +
                        "\n#define GLOW " + (glow ? "1" : "0") + "\n" + kSkyFS};
}

ShaderSource SunShader() {
    return {kSunVS, kSunFS};
}

// ------------------------------------------------------------------ sprites

namespace {

// World-space quads and polygons with a colour and a corner coordinate (-1..1 across a disc's
// square): particles, blob shadows and debug lines. DISC fades the colour out from INNER of the
// radius to the edge, down to FAINTEST; FOG as in kFogGLSL.
const char* kSpriteVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
#if DISC
out vec2 vCorner;
#endif
flat out vec4 vColor;  // the same at every corner
#if FOG
out float vDist;
#endif
void main() {
#if DISC
    vCorner = aCorner;
#endif
    vColor = aColor;
#if FOG
    vDist = length(aPos - uCamPos);
#endif
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFS = R"(
#if DISC
in vec2 vCorner;
#endif
flat in vec4 vColor;
#if FOG
in float vDist;
#endif
out vec4 fragColor;
void main() {
    float a = vColor.a;
#if DISC
    a *= 1.0 - smoothstep(INNER, 1.0, length(vCorner));
    // Too faint to show: blends nothing (a software rasteriser pays more for a discard).
    a = a > FAINTEST ? a : 0.0;
#endif
    vec3 c = vColor.rgb;
#if FOG
    c = ApplyFog(c, vDist);
#endif
    fragColor = vec4(c, a);
}
)";

}  // namespace

ShaderSource SpriteShader(SpriteKind kind, int fog) {
    // Only particles take the scene's fog: a shadow darkens the ground as drawn, a line shows through.
    if (kind != SpriteKind::Particle) fog = 0;
    const std::string defines =
        "#version 330 core\n#define DISC " + std::string(kind == SpriteKind::Line ? "0" : "1") +
        "\n#define INNER " + std::to_string(SpriteInner(kind)) + "\n#define FAINTEST " +
        std::to_string(kSpriteFaintest) + "\n#define FOG " + std::to_string(std::clamp(fog, 0, 2)) + "\n";
    return {defines + kSpriteVS, defines + kFogGLSL + kSpriteFS};
}

// ------------------------------------------------------------------ the 2D overlay

namespace {

const char* kUiVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;      // pixels, top-left origin
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;    // pixels from the quad's centre, y down
layout(location = 4) in vec2 aHalf;     // half the quad's size
layout(location = 5) in vec4 aParams;   // corner radius, fill kind, fill amount, textured
layout(location = 6) in vec4 aClip;     // min x, min y, max x, max y (pixels, top-left)
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vParams;
flat out vec4 vClip;
void main() {
    vUV = aUV;
    vColor = aColor;
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
    vClip = aClip;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Compiled with TEXTURED, RADIAL, OUTLINE and SPREAD (0 or 1) defined in front: a plain plate never
// samples a texture, and only a radial fill works out its angle.
//
// OUTLINE draws the eight copies of a coverage mask (a glyph) moved by d pixels across, down and
// diagonally, as one quad grown by d on every side. The copies share one colour, so the eight
// blends come to one: what shows through them is the product of what each lets through. Here
// vLocal is the pixel from the mask's centre, vHalf the mask's half size, vParams.xy the texture
// step of d pixels and vParams.z the distance d. With SPREAD the texture is the atlas spread by d
// (Font::OutlineFor).
const char* kUiFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vParams;
flat in vec4 vClip;
uniform sampler2D uTex;
uniform vec2 uScreen;
out vec4 fragColor;
void main() {
    // Nothing here discards: what is left out blends as nothing (alpha 0 leaves the target as it
    // was), and a software rasteriser shades a program that never discards on a quicker path.
#if PLATE
    // An unclipped, unfilled plate: only its rounded edge.
    float r = min(vParams.x, min(vHalf.x, vHalf.y));
    vec2 q = abs(vLocal) - vHalf + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float a = vColor.a * clamp(0.5 - d, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, a > 0.002 ? a : 0.0);
#else
    vec2 px = vec2(gl_FragCoord.x, uScreen.y - gl_FragCoord.y);
    bool clipped = px.x < vClip.x || px.y < vClip.y || px.x > vClip.z || px.y > vClip.w;
#if OUTLINE
    const vec2 kOffsets[8] = vec2[8](vec2(-1.0, 0.0), vec2(1.0, 0.0), vec2(0.0, -1.0), vec2(0.0, 1.0),
                                     vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
#if SPREAD
    // The atlas spread by d texels: red the coverage d texels right, green its own, blue d texels
    // left. A copy moved by o reads the row o.y moves to, in the channel o.x picks: what the atlas
    // holds where the copy's own sample would be, in three samples in place of eight.
    vec4 spread[3] = vec4[3](texture(uTex, vUV + vec2(0.0, vParams.y)), texture(uTex, vUV),
                             texture(uTex, vUV - vec2(0.0, vParams.y)));
#endif
    float through = 1.0;
    for (int i = 0; i < 8; ++i) {
        // Each copy covers only its own box: the atlas around it holds other glyphs.
        vec2 o = kOffsets[i];
        vec2 inCopy = abs(vLocal - o * vParams.z);
#if SPREAD
        float fetched = spread[int(o.y) + 1][int(o.x) + 1];
#else
        float fetched = texture(uTex, vUV - o * vParams.xy).a;
#endif
        float g = (inCopy.x <= vHalf.x && inCopy.y <= vHalf.y) ? fetched : 0.0;
        float a = vColor.a * g;
        through *= a > 0.002 ? 1.0 - a : 1.0;  // a copy that faint was never drawn
    }
    fragColor = vec4(vColor.rgb, clipped ? 0.0 : 1.0 - through);
#else
    float a = clipped ? 0.0 : 1.0;
    float r = min(vParams.x, min(vHalf.x, vHalf.y));
    if (r > 0.0) {
        vec2 q = abs(vLocal) - vHalf + r;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (vParams.y > 0.5 && vParams.y < 1.5) {
        if ((vLocal.x + vHalf.x) / max(2.0 * vHalf.x, 1e-4) > vParams.z) a = 0.0;
    }
#if RADIAL
    else if (vParams.y > 1.5) {
        // Clockwise from twelve o'clock; y grows downwards in these pixels.
        float ang = atan(vLocal.x, -vLocal.y);
        if (ang < 0.0) ang += 6.28318530718;
        if (ang / 6.28318530718 > vParams.z) a = 0.0;
    }
#endif
    vec4 c = vColor;
#if TEXTURED
    if (vParams.w > 0.5) c *= texture(uTex, vUV);
#endif
    c.a *= a;
    fragColor = vec4(c.rgb, c.a > 0.002 ? c.a : 0.0);
#endif
#endif
}
)";

// A square plate that is neither clipped nor filled: its colour and nothing else.
const char* kUiSolidVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiSolidFS = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a > 0.002 ? vColor.a : 0.0);
}
)";

}  // namespace

ShaderSource UiShader(bool textured, bool radial, bool outline, bool spread) {
    return {kUiVS, std::string("#version 330 core\n#define TEXTURED ") + (textured ? "1" : "0") +
                       "\n#define RADIAL " + (radial ? "1" : "0") + "\n#define OUTLINE " +
                       (outline ? "1" : "0") + "\n#define SPREAD " + (spread ? "1" : "0") + "\n" + kUiFS};
}

ShaderSource UiSpreadShader() {
    return UiShader(true, false, true, true);
}

ShaderSource UiPlateShader() {
    return {kUiVS, std::string("#version 330 core\n#define PLATE 1\n#define TEXTURED 0\n#define RADIAL "
                               "0\n#define OUTLINE 0\n#define SPREAD 0\n") +
                       kUiFS};
}

ShaderSource UiSolidShader() {
    return {kUiSolidVS, kUiSolidFS};
}

}  // namespace ks::gl
