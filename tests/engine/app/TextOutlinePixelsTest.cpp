// Outlined text drawn through a real GL context both ways, read back and compared: from the atlas
// spread for the outline (three samples a pixel) and from the glyph atlas's eight samples. The
// spread one exists only to be quicker; it must show the same pixels.
#include "GlWindowTest.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ks {
namespace {

class TextOutlinePixels : public GlWindowTest {
  protected:
    void SetUp() override {
        AttachWindow();
        Camera& camera = GameObject::Create("Cam").AddComponent<Camera>();
        camera.clearFlags = Camera::ClearFlags::SolidColor;
        camera.backgroundColor = {0, 0, 0, 1};
        Font::LoadDefaults();
        DrawList2D::Overlay().Clear();
    }
    void TearDown() override {
        Text::spreadOutlines = true;
        DrawList2D::Overlay().Clear();
    }
};

TEST_F(TextOutlinePixels, TheSpreadOutlineShowsWhatTheEightSamplesShow) {
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);  // every overlay program made, one a frame
    auto& list = DrawList2D::Overlay();
    Quad2D back;
    back.max = {1280, 720};
    back.colour = {0.3f, 0.45f, 0.6f, 1.0f};
    list.Add(back);

    // The race HUD's figures, a body line, a fading caption on a see-through plate, bold glyphs
    // whose wide outlines run over each other and a figure punching in (zoomed): each drawn spread
    // in the top half, and 360 px lower from the eight samples.
    const glm::vec4 white{1, 1, 1, 1}, amber{1, 0.8f, 0.2f, 1}, red{0.9f, 0.2f, 0.1f, 1};
    struct Case {
        const char* text;
        int size;
        bool bold, display;
        float distance;
        glm::vec4 fill, outline;
        glm::vec2 at;
        float zoom;
    } cases[] = {
        {"LAP 2/3  1:07.418  P4", 48, true, true, 2, white, Theme::outline, {20.3f, 10}, 1},
        {"Best lap 0:58.20, 12%", 22, true, false, 1, amber, Theme::outline, {20, 80}, 1},
        {"ÉTÉ: straße {fjord} @#", 14, false, false, 2, {1, 1, 1, 0.5f}, {0.1f, 0, 0.2f, 0.6f}, {20, 122}, 1},
        {"WAVY 88% Mg", 48, true, false, 4, red, {0, 0, 0, 1}, {20, 160}, 1},
        {"3rd!", 48, true, true, 2, white, Theme::outline, {820, 40}, 1.37f},
    };
    Quad2D plate;
    for (float y : {0.0f, 360.0f}) {
        plate.min = {0, 115 + y};
        plate.max = {700, 155 + y};
        plate.colour = {0.05f, 0.05f, 0.1f, 0.7f};
        list.Add(plate);
    }
    std::vector<Text*> labels;
    for (const Case& c : cases) {
        Text& t = GameObject::Create("Label").AddComponent<Text>();
        t.text = c.text;
        t.fontSize = c.size;
        t.bold = c.bold;
        t.display = c.display;
        t.alignment = TextAnchor::UpperLeft;
        t.wrap = false;
        t.effect = Text::Effect::Outline;
        t.effectDistance = c.distance;
        t.effectColour = c.outline;
        t.colour = c.fill;
        t.zoom = c.zoom;
        labels.push_back(&t);
    }
    for (bool spread : {true, false}) {
        Text::spreadOutlines = spread;
        const std::size_t before = list.quads().size();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const glm::vec2 at = cases[i].at + glm::vec2(0, spread ? 0 : 360);
            labels[i]->Draw(list, UIRect{at, at + glm::vec2(600, 140)}, 1.0f);
        }
        const auto drawn = list.quads().subspan(before);
        EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const Quad2D& q) { return q.spread; }),
                  spread ? long(drawn.size() / 2) : 0)
            << (spread ? "spread" : "eight samples");
    }
    const PixelImage image = renderer->Capture();

    // At rest every pixel is the same. Zoomed, the spread atlas is sampled d texels from where the
    // atlas is, and a rounding of the filter's weight may leave a pixel a level off.
    int most = 0, mostZoomed = 0;
    long differ = 0, outlined = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 1280; ++x) {
            const std::size_t a = (std::size_t(y) * 1280 + x) * 4, b = a + std::size_t(360) * 1280 * 4;
            int d = 0;
            for (int k = 0; k < 3; ++k)
                d = std::max(d, std::abs(int(image.rgba[a + k]) - int(image.rgba[b + k])));
            int& worst = x >= 700 ? mostZoomed : most;
            worst = std::max(worst, d);
            differ += d > 0;
            outlined += image.rgba[b] < 40 && image.rgba[b + 1] < 40 && image.rgba[b + 2] < 40;
        }
    EXPECT_EQ(most, 0) << differ << " pixels differ";
    EXPECT_LE(mostZoomed, 1) << differ << " pixels differ";
    EXPECT_LT(differ, 50);
    EXPECT_GT(outlined, 5000);
}

}  // namespace
}  // namespace ks
