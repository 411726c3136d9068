// The themed builders and the icons: every control comes wired to the parts it moves, presses
// reach the control rather than the labels and icons drawn on it, and each icon is drawn once,
// white on clear, so any screen can tint it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icons.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"

namespace ks {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Widgets : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        input = &engine.AddModule<InputModule>();
        engine.AddModule<UIModule>();
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        engine.Step(kFrame);
    }
    // A click at a point in canvas units (y up from the bottom-left).
    void Click(glm::vec2 at) {
        input->PressPointer(Canvas::ToScreen(at));
        engine.Step(kFrame);
        input->ReleasePointer(Canvas::ToScreen(at));
        engine.Step(kFrame);
    }

    Engine engine;
    InputModule* input = nullptr;
    GameObject* canvas = nullptr;
};

constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};

TEST_F(Widgets, ControlsComeWiredToThePartsTheyMove) {
    Slider& slider = MakeSlider(*canvas, "Volume", {kBottomLeft, {400.0f, 64.0f}, {100.0f, 100.0f}}, 0.25f);
    Toggle& toggle =
        MakeToggle(*canvas, "Sparks", "Sparks", {kBottomLeft, {300.0f, 64.0f}, {100.0f, 300.0f}});
    Dropdown& dropdown =
        MakeDropdown(*canvas, "Quality", {"Low", "High"}, {kBottomLeft, {300.0f, 64.0f}, {600.0f, 100.0f}});
    InputField& field =
        MakeInputField(*canvas, "Name", "YOUR NAME", {kBottomLeft, {300.0f, 64.0f}, {600.0f, 300.0f}});
    engine.Step(kFrame);

    ASSERT_NE(slider.fillRect.get(), nullptr);
    ASSERT_NE(slider.handleRect.get(), nullptr);
    EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider.handleRect->anchorMin.x, 0.25f);
    ASSERT_NE(toggle.graphic.get(), nullptr);
    EXPECT_FALSE(toggle.graphic->enabled());
    ASSERT_NE(dropdown.captionText.get(), nullptr);
    EXPECT_EQ(dropdown.captionText->text, "Low");
    ASSERT_NE(field.placeholder.get(), nullptr);
    EXPECT_EQ(field.placeholder->name(), "Placeholder");

    // The whole row is the toggle's target, its label too; the slider's handle and track let the
    // press through to the slider.
    Click({350.0f, 332.0f});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(toggle.graphic->enabled());
    Click({400.0f, 132.0f});
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.75f);
}

TEST_F(Widgets, BadgesLaidOverAButtonLeaveThePressToIt) {
    const Spot spot{kBottomLeft, {280.0f, 88.0f}, {100.0f, 100.0f}};
    Button& button = MakeButton(*canvas, "Buy", "BUY", spot, true);
    // Siblings drawn after the button, so they lie over it: a press that hit one would go nowhere.
    MakeOutlinedLabel(*canvas, "Price", "1500", spot, 22, true, TextAnchor::MiddleCenter);
    MakeIcon(*canvas, "Cart", Icon::Cart, spot, Theme::navy);
    MakeCoin(*canvas, "Coin", spot);
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    engine.Step(kFrame);

    Click({240.0f, 144.0f});
    EXPECT_EQ(clicks, 1);
}

TEST(Icons, EachIsDrawnOnceWhiteOnClear) {
    for (Icon icon : {Icon::Padlock, Icon::Cart}) {
        SCOPED_TRACE(static_cast<int>(icon));
        const auto& texture = IconTexture(icon);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture, IconTexture(icon));  // shared, not drawn again
        EXPECT_EQ(texture->width(), texture->height());
        EXPECT_EQ(texture->wrap, Texture::Wrap::Clamp);  // no edge bleeds in from the other side
        int drawn = 0;
        for (int y = 0; y < texture->height(); ++y)
            for (int x = 0; x < texture->width(); ++x) {
                const glm::vec4 c = texture->GetPixel(x, y);
                if (c.a == 0.0f) continue;
                ++drawn;
                EXPECT_EQ(glm::vec3(c), glm::vec3(1.0f)) << x << "," << y;
            }
        EXPECT_GT(drawn, texture->width() * texture->height() / 8);
        EXPECT_EQ(texture->GetPixel(0, 0).a, 0.0f);
        EXPECT_EQ(texture->GetPixel(texture->width() - 1, texture->height() - 1).a, 0.0f);
    }
}

TEST(Icons, ThePadlockHasAnOpenKeyholeAndNothingUnderItsBody) {
    const auto& padlock = IconTexture(Icon::Padlock);
    const int size = padlock->width();
    EXPECT_EQ(padlock->GetPixel(size / 2, 36).a, 0.0f);  // the keyhole, through the body
    EXPECT_EQ(padlock->GetPixel(size / 2 - 10, 36).a, 1.0f);
    EXPECT_EQ(padlock->GetPixel(size / 2, 18).a, 0.0f);  // inside the shackle's arch
    for (int x = 0; x < size; ++x) EXPECT_EQ(padlock->GetPixel(x, size - 1).a, 0.0f) << x;
}

}  // namespace
}  // namespace ks
