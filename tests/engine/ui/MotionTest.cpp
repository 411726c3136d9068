// The safe area on wide and notched screens, and the UI's motion: elements easing in and out while
// layout, hit-testing and the active state change at once, and buttons sinking under a press.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Motion.h"
#include "engine/ui/UIModule.h"

namespace ks::test {
namespace {

// Steps a real engine in frames of a sixtieth of a second and judges the result from three sides:
// the rectangles layout reports, the clicks that reach a button, and the quads the overlay holds
// after a step. The fixture builds the engine, its input and UI modules and one canvas. Each test
// then changes the static screen or motion settings or an element's active state, steps, and
// compares. Input is queued first and takes effect in the next step, so a press or release is
// followed by a frame before its result is checked.
constexpr double kFrame = 1.0 / 60.0;

class UIMotion : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        input = &engine.AddModule<InputModule>();
        engine.AddModule<UIModule>();
        canvas = &MakeCanvas(GameObject::Create("Canvas"));
        engine.Step(kFrame);
    }
    // Screen and Motion are static and outlive the engine, so a size, notch or reduced-motion flag
    // left set would leak into later tests of the same process.
    void TearDown() override {
        Screen::width = Screen::kReferenceWidth;
        Screen::height = Screen::kReferenceHeight;
        Screen::systemInsets = {};
        Motion::reduced = false;
    }
    // Fifteen frames make 0.25 s, the duration the easing tests set.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // A view of the overlay's own list, which is refilled as the engine steps: call it again after
    // stepping instead of keeping the span.
    static std::span<const Quad2D> Drawn() { return DrawList2D::Overlay().quads(); }

    // A full-window layer holding one 200x100 panel at the canvas's centre.
    GameObject& Panel() {
        GameObject& layer = canvas->AddChild("Layer");
        layer.AddComponent<RectTransform>().Stretch();
        GameObject& panel = layer.AddChild("Panel");
        panel.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {200, 100});
        // The only thing here that draws, so a visible layer gives exactly one quad. In the
        // 1280x720 window it spans x 540 to 740 and y 310 to 410.
        panel.AddComponent<Image>();
        return layer;
    }

    Engine engine;
    InputModule* input = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(UIMotion, TheSafeAreaKeepsCornersClearOfTheSidesWhileBackdropsFillTheWindow) {
    GameObject& backdrop = canvas->AddChild("Backdrop");
    backdrop.AddComponent<RectTransform>().Stretch();
    GameObject& bar = backdrop.AddChild("Bar");  // across the top, like a title bar
    auto& barRect = bar.AddComponent<RectTransform>();
    barRect.anchorMin = {0, 1};
    barRect.anchorMax = {1, 1};
    barRect.pivot = {0.5f, 1};
    barRect.sizeDelta = {0, 100};
    auto& back = bar.AddChild("Back").AddComponent<RectTransform>().Place({0, 0.5f}, {100, 60}, {24, 0});
    auto& play = backdrop.AddChild("Play").AddComponent<RectTransform>().Place({1, 0}, {200, 80}, {-24, 24});

    struct Case {
        int w, h;
        // In window pixels, left first, unlike the expected values below: 150 px at a scale of 1.5
        // is 100 canvas units.
        ScreenInsets system;
        float left, right;  // the safe insets, canvas units
    };
    const Case cases[] = {
        {1280, 720, {}, 0, 0},
        {1920, 1080, {}, 0, 0},
        {1280, 800, {}, 0, 0},                  // taller than 16:9: the sides are the reference's
        {1560, 720, {}, 48, 48},                // a phone held sideways
        {2400, 1080, {}, 48, 48},               // 72 px at its scale of 1.5
        {1300, 720, {}, 10, 10},                // barely wider: no more than the room beyond 1280
        {2400, 1080, {150, 0, 0, 0}, 100, 48},  // a notch reported at the left
        {1280, 720, {150, 0, 0, 0}, 0, 0},      // a 16:9 window has no room to give up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " notch " +
                     std::to_string(c.system.left));
        Screen::width = c.w;
        Screen::height = c.h;
        Screen::systemInsets = c.system;
        const float s = Canvas::scaleFactor();
        EXPECT_NEAR(Canvas::safeInsets().left, c.left, 1e-3);
        EXPECT_NEAR(Canvas::safeInsets().right, c.right, 1e-3);
        // The insets may use only the width beyond 1280 units. At 1300 that leaves 20, shared as
        // 10 and 10; at 2400x1080 with the notch, 1600 - 100 - 48 = 1452.
        EXPECT_GE(Canvas::safeArea().width(), 1280.0f - 1e-3);

        // No frame is stepped in this loop, so the rectangles have to follow the Screen values at
        // the moment they are asked for.
        const UIRect whole = backdrop.GetComponent<RectTransform>()->screenRect();
        const UIRect top = barRect.screenRect();
        EXPECT_NEAR(whole.min.x, 0.0f, 1e-3);
        EXPECT_NEAR(whole.max.x, static_cast<float>(c.w), 1e-3);
        EXPECT_NEAR(top.min.x, 0.0f, 1e-3);
        EXPECT_NEAR(top.max.x, static_cast<float>(c.w), 1e-3);
        // Inset and margin are both canvas units, so they are added before scaling: at 2400x1080
        // without a notch, (48 + 24) * 1.5 = 108 px.
        EXPECT_NEAR(back.screenRect().min.x, (c.left + 24.0f) * s, 1e-2);
        EXPECT_NEAR(play.screenRect().max.x, static_cast<float>(c.w) - (c.right + 24.0f) * s, 1e-2);
    }

    // The pointer finds a button where the safe area put it.
    Screen::width = 1560;
    Screen::height = 720;
    play.gameObject().AddComponent<Image>();
    int clicks = 0;
    play.gameObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    Frames(1);
    // Four pixels inside the button's bottom-right corner: its right edge is at 1560 - 48 - 24 =
    // 1488 and its bottom at 720 - 24 = 696. The last case's left notch is still set, but this
    // button hangs from the right.
    input->PressPointer({1560 - 48 - 24 - 4, 720 - 24 - 4});
    Frames(1);
    input->ReleasePointer({1560 - 48 - 24 - 4, 720 - 24 - 4});
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIMotion, AShownElementFadesAndSlidesInWhileItIsHitWhereItWillSettle) {
    GameObject& layer = Panel();
    // Hidden before it has a transition or has been drawn, so the test starts from an empty
    // overlay.
    layer.SetActive(false);
    auto& t = layer.AddComponent<ShowTransition>();
    t.duration = 0.25f;
    // Canvas y points up and screen y down, so -40 starts the picture 40 px lower on the screen,
    // at a larger y.
    t.slide = {0, -40};
    int clicks = 0;
    layer.FindChild("Panel")->AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    Frames(1);
    ASSERT_TRUE(Drawn().empty());

    layer.SetActive(true);
    Frames(1);
    ASSERT_EQ(Drawn().size(), 1u);
    const Quad2D early = Drawn()[0];
    EXPECT_LT(early.colour.a, 0.5f);
    // One frame is a fifteenth of the duration, so more than half of the 40 px slide must still
    // remain.
    EXPECT_GT(early.min.y, 310.0f + 20.0f) << "it comes from below";
    EXPECT_NEAR(early.max.x - early.min.x, 200.0f, 1e-3) << "a slide, not a squeeze";
    // Layout and hit-testing are already where it settles.
    EXPECT_NEAR(layer.FindChild("Panel")->GetComponent<RectTransform>()->screenRect().min.y, 310.0f, 1e-3);
    // Five pixels inside the settled top edge at 310, above where the picture was drawn a frame
    // earlier.
    input->PressPointer({640, 315});
    Frames(1);
    input->ReleasePointer({640, 315});
    Frames(1);
    EXPECT_EQ(clicks, 1);

    Frames(15);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_FLOAT_EQ(Drawn()[0].colour.a, 1.0f);
    EXPECT_NEAR(Drawn()[0].min.y, 310.0f, 1e-3);
}

TEST_F(UIMotion, AHiddenElementIsInactiveAtOnceAndItsPictureFadesOutUnhit) {
    GameObject& layer = Panel();
    auto& t = layer.AddComponent<ShowTransition>();
    t.duration = 0.25f;
    int clicks = 0;
    layer.FindChild("Panel")->AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    Frames(20);  // shown and settled
    ASSERT_EQ(Drawn().size(), 1u);

    layer.SetActive(false);
    EXPECT_FALSE(layer.activeInHierarchy());
    Frames(1);
    ASSERT_EQ(Drawn().size(), 1u) << "the picture lingers";
    EXPECT_LT(Drawn()[0].colour.a, 1.0f);
    // The centre of the lingering picture, so a miss here comes from the layer being inactive and
    // not from aiming beside it.
    EXPECT_EQ(UIModule::Get().RaycastAt({640, 360}), nullptr);
    input->PressPointer({640, 360});
    Frames(1);
    input->ReleasePointer({640, 360});
    Frames(1);
    EXPECT_EQ(clicks, 0);
    // With the three frames above this makes 18, or 0.3 s, past the 0.25 s fade.
    Frames(15);
    EXPECT_TRUE(Drawn().empty()) << "gone once the easing is over";
}

TEST_F(UIMotion, NothingEasesWhenBuiltHiddenOrUnderReducedMotion) {
    // Built and hidden before it was ever drawn: no ghost of it at the start.
    GameObject& built = Panel();
    built.AddComponent<ShowTransition>();
    // No frame has run since the panel was built, so there is no drawn picture to fade out.
    built.SetActive(false);
    Frames(1);
    EXPECT_TRUE(Drawn().empty());

    Motion::reduced = true;
    built.SetActive(true);
    Frames(1);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_FLOAT_EQ(Drawn()[0].colour.a, 1.0f);
    EXPECT_NEAR(Drawn()[0].min.y, 310.0f, 1e-3);
    built.SetActive(false);
    Frames(1);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(UIMotion, APressedButtonSinksAboutItsCentreUnlessMotionIsReduced) {
    Button& b = MakeButton(*canvas, "Go", {540, 310}, {200, 100});
    Frames(1);
    // Taken from layout before the press; the sunken quad must shrink evenly around this point.
    const glm::vec2 centre = b.gameObject().GetComponent<RectTransform>()->screenRect().centre();
    input->PressPointer(centre);
    Frames(1);
    ASSERT_EQ(Drawn().size(), 1u);
    const Quad2D pressed = Drawn()[0];
    EXPECT_NEAR(pressed.max.x - pressed.min.x, 200.0f * Motion::pressedScale, 1e-2);
    EXPECT_NEAR((pressed.min.x + pressed.max.x) * 0.5f, centre.x, 1e-2);
    EXPECT_NEAR((pressed.min.y + pressed.max.y) * 0.5f, centre.y, 1e-2);

    // Set while the button is still held, so the full width below comes from the setting and not
    // from a release.
    Motion::reduced = true;
    Frames(1);
    EXPECT_NEAR(Drawn()[0].max.x - Drawn()[0].min.x, 200.0f, 1e-3);
    input->ReleasePointer(centre);
    // Cleared in the same frame as the release, so only the release can explain the full width
    // that follows.
    Motion::reduced = false;
    Frames(1);
    EXPECT_NEAR(Drawn()[0].max.x - Drawn()[0].min.x, 200.0f, 1e-3) << "released, it stands up again";
}

}  // namespace
}  // namespace ks::test
