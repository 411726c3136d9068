// Draws through a real GL context (SDL's offscreen driver: EGL and Mesa, no X server) and reads
// the pixels back: UI quads with rounded corners, fills, clipping and textures, and materials
// whose shared texture changes under two models. No context means these tests fail.
#include "GlWindowTest.h"
#include "engine/app/WindowBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ks {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class AppGlPixels : public GlWindowTest {
  protected:
    void SetUp() override {
        camera = &AttachWindowWithCamera();
        DrawList2D::Overlay().Clear();
    }
    void TearDown() override { DrawList2D::Overlay().Clear(); }

    void Grab() { image = renderer->Capture(); }
    // Pixels from the top-left, as the overlay's coordinates are.
    Rgb At(int x, int y) const {
        const std::size_t i = (std::size_t(y) * image.width + x) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }
    Rgb AtWorld(glm::vec3 p) const {
        const glm::vec3 s = camera->WorldToScreenPoint(p);
        return At(int(s.x), image.height - 1 - int(s.y));
    }

    Camera* camera = nullptr;
    PixelImage image;
};

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kWhite{255, 255, 255}, kBlue{0, 0, 255};

TEST_F(AppGlPixels, OverlayQuadsAreShapedFilledAndClippedInTheFragmentShader) {
    auto quad = [](glm::vec2 min, glm::vec2 max) {
        Quad2D q;
        q.min = min;
        q.max = max;
        q.colour = {1, 0, 0, 1};
        return q;
    };
    auto& list = DrawList2D::Overlay();
    list.Add(quad({100, 100}, {200, 200}));
    Quad2D rounded = quad({300, 100}, {400, 200});
    rounded.cornerRadius = 30;
    list.Add(rounded);
    Quad2D half = quad({500, 100}, {600, 200});
    half.fill = Quad2D::Fill::Horizontal;
    half.fillAmount = 0.5f;
    list.Add(half);
    Quad2D quarter = quad({700, 100}, {800, 200});
    quarter.fill = Quad2D::Fill::Radial;
    quarter.fillAmount = 0.25f;  // clockwise from twelve: the top-right quarter
    list.Add(quarter);
    Quad2D clipped = quad({900, 100}, {1000, 200});
    clipped.clip = true;
    clipped.clipMin = {900, 100};
    clipped.clipMax = {950, 200};
    list.Add(clipped);
    auto texture = std::make_shared<Texture>(2, 1);
    texture->SetPixel(0, 0, {1, 0, 0, 1});
    texture->SetPixel(1, 0, {0, 0, 1, 1});
    texture->filter = Texture::Filter::Nearest;
    texture->mipmaps = false;
    texture->Apply();
    Quad2D textured = quad({100, 300}, {200, 400});
    textured.colour = {1, 1, 1, 1};
    textured.texture = texture;
    list.Add(textured);
    list.Add(quad({300, 300}, {400, 400}));  // later quads cover earlier ones
    Quad2D veil = quad({300, 300}, {400, 400});
    veil.colour = {1, 1, 1, 0.5f};
    list.Add(veil);
    Grab();

    struct Probe {
        const char* what;
        int x, y;
        Rgb expected;
    } probes[] = {
        {"plain", 150, 150, kRed},
        {"outside", 250, 150, kBlack},
        {"rounded centre", 350, 150, kRed},
        {"rounded corner cut", 302, 102, kBlack},
        {"rounded edge kept", 350, 101, kRed},
        {"filled half", 520, 150, kRed},
        {"unfilled half", 580, 150, kBlack},
        {"radial shown", 775, 125, kRed},
        {"radial before twelve", 725, 125, kBlack},
        {"radial past three", 775, 175, kBlack},
        {"inside clip", 925, 150, kRed},
        {"clipped away", 975, 150, kBlack},
        {"texture left", 125, 350, kRed},
        {"texture right", 175, 350, kBlue},
        {"half-white over red", 350, 350, Rgb{255, 128, 128}},
    };
    for (const auto& p : probes) {
        const Rgb c = At(p.x, p.y);
        EXPECT_LE(std::abs(c.r - p.expected.r) + std::abs(c.g - p.expected.g) + std::abs(c.b - p.expected.b),
                  6)
            << p.what << " at " << p.x << "," << p.y << " is " << c;
    }
}

// Quads of one program and texture are drawn together where nothing between them overlaps, and
// in their order where something does.
TEST_F(AppGlPixels, OverlayRunsGatherOnlyWhatNothingBetweenCovers) {
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);  // every program made, one a frame
    auto plate = [](glm::vec2 min, glm::vec2 max, glm::vec4 colour) {
        Quad2D q;
        q.min = min;
        q.max = max;
        q.colour = colour;
        return q;
    };
    auto texture = std::make_shared<Texture>(1, 1);
    texture->SetPixel(0, 0, {1, 0, 0, 1});
    texture->mipmaps = false;
    texture->Apply();
    auto& list = DrawList2D::Overlay();
    list.Add(plate({100, 500}, {200, 600}, {0, 0, 1, 1}));
    Quad2D red = plate({150, 500}, {250, 600}, {1, 1, 1, 1});
    red.texture = texture;
    list.Add(red);
    list.Add(plate({180, 500}, {230, 600}, {1, 1, 1, 1}));  // over the red one: after it
    list.Add(plate({400, 500}, {450, 600}, {0, 0, 1, 1}));  // over nothing drawn since the first
    Grab();
    EXPECT_EQ(At(120, 550), kBlue);
    EXPECT_EQ(At(165, 550), kRed);
    EXPECT_EQ(At(200, 550), kWhite);
    EXPECT_EQ(At(240, 550), kRed);
    EXPECT_EQ(At(420, 550), kBlue);
    EXPECT_EQ(renderer->stats().drawCalls, 3);  // the last plate joined a run
}

// The overlay draws plates that are not clipped, and a glyph's outline, with lighter programs than
// the full one; each pair below is drawn both ways, one above the other, and must match.
TEST_F(AppGlPixels, LighterOverlayProgramsDrawWhatTheFullOneDraws) {
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);  // every program made, one a frame
    auto& list = DrawList2D::Overlay();
    Quad2D back;
    back.max = {1280, 720};
    back.colour = {0.3f, 0.4f, 0.5f, 1.0f};
    list.Add(back);

    // Plates: drawn at `at`, and 360 px lower with a clip a hair inside them, which takes the full
    // program for every pixel.
    struct Plate {
        glm::vec2 at, size;
        float radius;
    } plates[] = {
        {{20, 20}, {240, 95}, 12},               // a HUD panel
        {{300.3f, 20.6f}, {160.4f, 95.5f}, 12},  // sliding in, off the pixel grid
        {{500, 20}, {128, 128}, 64},             // a round button
        {{700, 20}, {200, 40}, 30},              // a pill: the radius is cut to half the height
        {{950, 20}, {100, 60}, 0.6f},            // a corner under a pixel
        {{1060.4f, 20}, {30, 60.5f}, 0},         // square
    };
    for (const Plate& p : plates)
        for (bool clipped : {false, true}) {
            Quad2D q;
            q.min = p.at + glm::vec2(0, clipped ? 360 : 0);
            q.max = q.min + p.size;
            q.cornerRadius = p.radius;
            q.colour = {0.1f, 0.15f, 0.3f, 0.9f};
            q.clip = clipped;
            q.clipMin = q.min;
            q.clipMax = q.max - glm::vec2(0.01f, 0);
            list.Add(q);
        }

    // A glyph in an atlas beside a solid neighbour, zoomed three times, outlined by 2 px: as one
    // quad at x 1100, and as its eight copies 360 px lower.
    std::vector<std::uint8_t> mask(16 * 8, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) mask[y * 16 + x] = std::uint8_t((x * 37 + y * 91) % 256);
    auto atlas = std::make_shared<Texture>(16, 8, mask, Texture::Format::Alpha8);
    atlas->mipmaps = false;
    atlas->Apply();
    Quad2D glyph;
    glyph.texture = atlas;
    glyph.uvMin = {0, 0};
    glyph.uvMax = {0.5f, 1};
    glyph.colour = {0.05f, 0.05f, 0.1f, 0.85f};
    glyph.min = {1100, 40};
    glyph.max = glyph.min + glm::vec2(24);
    glyph.outline = 2;
    list.Add(glyph);
    glyph.outline = 0;
    for (glm::vec2 o : {glm::vec2{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}}) {
        glyph.min = glm::vec2(1100, 400) + o;
        glyph.max = glyph.min + glm::vec2(24);
        list.Add(glyph);
    }
    Grab();

    // Eight blends round eight times where one rounds once: the copies may be a level or two off.
    auto compare = [&](const char* what, glm::ivec2 lo, glm::ivec2 hi, int tolerance) {
        int most = 0, drawn = 0;
        for (int y = lo.y; y < hi.y; ++y)
            for (int x = lo.x; x < hi.x; ++x) {
                const Rgb a = At(x, y), b = At(x, y + 360);
                most = std::max({most, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                drawn += !(a == Rgb{77, 102, 128});
            }
        EXPECT_LE(most, tolerance) << what;
        EXPECT_GT(drawn, 0) << what;
    };
    for (const Plate& p : plates) compare("plate", glm::ivec2(p.at) - 2, glm::ivec2(p.at + p.size) + 2, 1);
    compare("outline", {1094, 34}, {1130, 70}, 2);
}

TEST_F(AppGlPixels, ASharedMaterialsNewTextureShowsOnBothModelsAndEditsReupload) {
    auto material = Material::Create();
    material->lit = false;  // colours as they are, to compare exactly
    auto red = Texture::Solid({1, 0, 0, 1});
    material->mainTexture = red;
    auto cube = Mesh::Box({1, 1, 1});
    const glm::vec3 left{-1.5f, 0, 5}, right{1.5f, 0, 5};
    for (glm::vec3 at : {left, right}) {
        GameObject& g = GameObject::Create("Cube");
        g.transform().SetPosition(at);
        g.AddComponent<MeshRenderer>(cube, material).castShadows = false;
    }
    engine.Step(1.0 / 60);
    Grab();
    EXPECT_EQ(AtWorld(left), kRed);
    EXPECT_EQ(AtWorld(right), kRed);
    EXPECT_EQ(At(640, 40), kBlack);  // the camera's background above them

    material->mainTexture = Texture::Solid({0, 0, 1, 1});
    Grab();
    EXPECT_EQ(AtWorld(left), kBlue);
    EXPECT_EQ(AtWorld(right), kBlue);

    // Editing pixels of a texture already on the GPU shows once applied.
    material->mainTexture = red;
    red->SetPixel(0, 0, {1, 1, 1, 1});
    red->Apply();
    Grab();
    EXPECT_EQ(AtWorld(left), kWhite);
}

// A mesh with white vertex colours is drawn by a program that skips them: the colours still show
// once they are painted, and a coloured mesh beside it keeps its own.
TEST_F(AppGlPixels, VertexColoursShowWhenPaintedOnAMeshThatHadNone) {
    auto material = Material::Create(glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
    material->lit = false;
    auto plain = Mesh::Box({1, 1, 1});
    auto painted = Mesh::Box({1, 1, 1}, {0, 1, 1, 1});
    const glm::vec3 left{-1.5f, 0, 5}, right{1.5f, 0, 5};
    for (auto [at, mesh] : {std::pair{left, plain}, std::pair{right, painted}}) {
        GameObject& g = GameObject::Create("Cube");
        g.transform().SetPosition(at);
        g.AddComponent<MeshRenderer>(mesh, material).castShadows = false;
    }
    engine.Step(1.0 / 60);
    Grab();
    EXPECT_EQ(AtWorld(left), (Rgb{255, 255, 0}));
    EXPECT_EQ(AtWorld(right), (Rgb{0, 255, 0}));  // yellow times cyan

    plain->colors.assign(plain->vertices.size(), glm::vec4(1, 0, 0, 1));
    plain->MarkChanged();
    engine.Step(1.0 / 60);
    Grab();
    EXPECT_EQ(AtWorld(left), kRed);
    EXPECT_EQ(AtWorld(right), (Rgb{0, 255, 0}));
}

// A texture that frees its pixels once uploaded still draws, and repainted whole shows the new
// picture; a coverage mask draws as white with its alpha, as the RGBA form it replaces did.
TEST_F(AppGlPixels, AFreedTextureStillDrawsAndARepaintShowsAndAMaskIsWhite) {
    auto material = Material::Create();
    material->lit = false;
    auto texture = std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255, 0, 0, 255});
    texture->releaseAfterUpload = true;
    material->mainTexture = texture;
    const glm::vec3 at{0, 0, 5};
    GameObject& g = GameObject::Create("Cube");
    g.transform().SetPosition(at);
    g.AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), material).castShadows = false;
    engine.Step(1.0 / 60);
    EXPECT_FALSE(texture->hasPixels());
    Grab();
    EXPECT_EQ(AtWorld(at), kRed);
    texture->SetPixels({0, 0, 255, 255});
    Grab();
    EXPECT_EQ(AtWorld(at), kBlue);
    EXPECT_FALSE(texture->hasPixels());
    {
        // Another renderer has no copy of it: the owner makes the pixels again for it.
        texture->remakePixels = [] { return std::vector<std::uint8_t>{0, 0, 255, 255}; };
        Engine other;
        window->Attach(other);
        GameObject::Create("Cam").AddComponent<Camera>().clearFlags = Camera::ClearFlags::SolidColor;
        GameObject& copy = GameObject::Create("Cube");
        copy.transform().SetPosition(at);
        copy.AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), material).castShadows = false;
        const PixelImage seen = other.GetModule<Renderer>()->Capture();
        const std::size_t i = (std::size_t(seen.height / 2) * seen.width + seen.width / 2) * 4;
        EXPECT_EQ((Rgb{seen.rgba[i], seen.rgba[i + 1], seen.rgba[i + 2]}), kBlue);
        EXPECT_FALSE(texture->hasPixels());
    }
    material->mainTexture =
        std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255}, Texture::Format::Alpha8);
    Grab();
    EXPECT_EQ(AtWorld(at), kWhite);
}

// The frame that switches scenes is not drawn once a picture is up: nothing in the new scene
// has started, so its first picture is the next frame's.
TEST_F(AppGlPixels, TheFrameThatSwitchesScenesIsNotDrawn) {
    engine.RegisterScene("Next", [](Scene&) {});
    engine.Step(1.0 / 60);
    EXPECT_TRUE(renderer->drewThisFrame());
    engine.LoadScene("Next");
    engine.Step(1.0 / 60);
    EXPECT_FALSE(renderer->drewThisFrame());
    engine.Step(1.0 / 60);
    EXPECT_TRUE(renderer->drewThisFrame());
}

// Each material path is its own program: every combination must compile and draw its own colour.
TEST_F(AppGlPixels, EachMaterialPathDrawsItsOwnColourUnderEachFog) {
    GameObject& look = GameObject::Create("Look");
    auto& rs = look.AddComponent<RenderSettings>();
    rs.fogColor = {1, 0, 1};
    rs.fogStartDistance = 0.0f;
    rs.fogEndDistance = 1.0f;  // the cube 4.5 m away is wholly in the fog
    rs.fogDensity = 100.0f;
    rs.ambientLight = {0, 0, 0};
    auto material = Material::Create({0.2f, 0.4f, 0.6f, 1.0f});
    material->lit = false;
    material->specular = 0.0f;
    GameObject& cube = GameObject::Create("Cube");
    cube.transform().SetPosition({0, 0, 5});
    cube.AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), material).castShadows = false;
    const Rgb plain{51, 102, 153}, green{0, 255, 0}, fog{255, 0, 255};
    struct Case {
        RenderSettings::FogMode mode;
        bool textured, fogged;
        Rgb expected;
    } cases[] = {
        {RenderSettings::FogMode::Off, false, true, plain},
        {RenderSettings::FogMode::Off, true, true, green},
        {RenderSettings::FogMode::Linear, false, true, fog},
        {RenderSettings::FogMode::Linear, true, false, green},  // a material that ignores the fog
        {RenderSettings::FogMode::Exponential, true, true, fog},
        {RenderSettings::FogMode::Exponential, false, false, plain},
    };
    for (const Case& c : cases) {
        rs.fogMode = c.mode;
        material->fog = c.fogged;
        material->color = c.textured ? glm::vec4(1.0f) : glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
        material->mainTexture = c.textured ? Texture::Solid({0, 1, 0, 1}) : nullptr;
        Grab();
        EXPECT_EQ(AtWorld({0, 0, 4.5f}), c.expected) << "fog " << int(c.mode) << " textured " << c.textured;
    }

    // Lit, with no sun and no ambient: black until a point light stands in front of the face.
    rs.fogMode = RenderSettings::FogMode::Off;
    material->lit = true;
    material->mainTexture = nullptr;
    material->color = glm::vec4(1.0f);
    GameObject& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>().intensity = 0.0f;
    Grab();
    EXPECT_EQ(AtWorld({0, 0, 4.5f}), kBlack);
    GameObject& lamp = GameObject::Create("Lamp");
    lamp.transform().SetPosition({0, 0, 3.5f});
    auto& point = lamp.AddComponent<Light>();
    point.type = Light::Type::Point;
    point.color = {1, 0, 0};
    point.range = 5.0f;
    Grab();
    const Rgb lit = AtWorld({0, 0, 4.5f});
    EXPECT_GT(lit.r, 100);
    EXPECT_EQ(lit.g, 0);
}

}  // namespace
}  // namespace ks
