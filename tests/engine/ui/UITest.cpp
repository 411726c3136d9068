// Pointer hit-testing and clicks, listener kinds, widgets' events, layout at other screen sizes
// and what the overlay receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Font.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIModule.h"

namespace ks::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class UI : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        input = &engine.AddModule<InputModule>();
        ui = &engine.AddModule<UIModule>();
        canvas = &MakeCanvas(GameObject::Create("Canvas"));
        engine.Step(kFrame);
    }
    void TearDown() override {
        Screen::width = Screen::kReferenceWidth;
        Screen::height = Screen::kReferenceHeight;
    }
    void Press(glm::vec2 screen) {
        input->PressPointer(screen);
        engine.Step(kFrame);
    }
    void Release(glm::vec2 screen) {
        input->ReleasePointer(screen);
        engine.Step(kFrame);
    }
    void Click(glm::vec2 screen) {
        Press(screen);
        Release(screen);
    }
    void Key(KeyCode k) {
        input->PressKey(k);
        engine.Step(kFrame);
        input->ReleaseKey(k);
        engine.Step(kFrame);
    }

    Engine engine;
    InputModule* input = nullptr;
    UIModule* ui = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(UI, ClickReachesOnlyTheTopmostActiveInteractableUncoveredButton) {
    struct Case {
        const char* name;
        void (*arrange)(GameObject& canvas, Button& back, Button& front);
        int backClicks, frontClicks;
    };
    const Case cases[] = {
        {"later sibling is on top", [](GameObject&, Button&, Button&) {}, 0, 1},
        {"hidden front lets the back one be hit",
         [](GameObject&, Button&, Button& front) { front.gameObject().SetActive(false); }, 1, 0},
        {"non-interactable front takes the press and does nothing",
         [](GameObject&, Button&, Button& front) { front.interactable = false; }, 0, 0},
        {"a full-screen panel covers both",
         [](GameObject& c, Button&, Button&) {
             MakeImage(c, "Panel", {0, 0}, {1280, 720}).GetComponent<Image>()->colour = Theme::panel;
         },
         0, 0},
        {"a panel that is not a raycast target covers nothing",
         [](GameObject& c, Button&, Button&) {
             MakeImage(c, "Panel", {0, 0}, {1280, 720}).GetComponent<Image>()->raycastTarget = false;
         },
         0, 1},
        {"a higher sorting order wins over hierarchy order",
         [](GameObject&, Button&, Button&) {
             GameObject& top = MakeCanvas(GameObject::Create("Overlay"), 5);
             MakeButton(top, "Shield", {0, 0}, {1280, 720});
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = canvas->AddChild("Root");
        root.AddComponent<RectTransform>().Stretch();
        Button& back = MakeButton(root, "Back", {100, 100});
        Button& front = MakeButton(root, "Front", {150, 120});
        int backClicks = 0, frontClicks = 0;
        back.onClick.AddListener([&] { ++backClicks; });
        front.onClick.AddListener([&] { ++frontClicks; });
        c.arrange(root, back, front);
        engine.Step(kFrame);
        Click(At({200, 150}));  // inside both
        EXPECT_EQ(backClicks, c.backClicks);
        EXPECT_EQ(frontClicks, c.frontClicks);
        Object::Destroy(root);
        if (GameObject* o = GameObject::Find("Overlay")) Object::Destroy(o);
        engine.Step(kFrame);
    }
}

TEST_F(UI, AClickNeedsPressAndReleaseOnTheSameButton) {
    Button& a = MakeButton(*canvas, "A", {100, 100});
    Button& b = MakeButton(*canvas, "B", {400, 100});
    int clicks = 0;
    a.onClick.AddListener([&] { ++clicks; });
    b.onClick.AddListener([&] { ++clicks; });
    engine.Step(kFrame);
    Press(At({150, 140}));
    Release(At({450, 140}));
    EXPECT_EQ(clicks, 0);

    // A tap whose press and release arrive within one frame is still a click.
    input->PressPointer(At({150, 140}));
    input->ReleasePointer(At({150, 140}));
    engine.Step(kFrame);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UI, RemoveAllListenersKeepsTheScenesListeners) {
    Button& yes = MakeButton(*canvas, "Yes", {100, 100});
    std::vector<std::string> calls;
    yes.onClick.AddPersistentListener([&] { calls.push_back("scene"); });
    engine.Step(kFrame);

    // A reused prompt: each time it opens, the code's listener is replaced.
    for (const char* use : {"buy", "quit"}) {
        yes.onClick.RemoveAllListeners();
        yes.onClick.AddListener([&calls, use] { calls.push_back(use); });
        Click(At({150, 140}));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "buy", "scene", "quit"}));
    EXPECT_EQ(yes.onClick.persistentListenerCount(), 1u);
    EXPECT_EQ(yes.onClick.listenerCount(), 1u);
}

TEST_F(UI, ButtonColoursShowPressedAndDisabledStates) {
    Button& b = MakeButton(*canvas, "B", {100, 100});
    Image& img = *b.gameObject().GetComponent<Image>();
    engine.Step(kFrame);
    Press(At({150, 140}));
    EXPECT_EQ(img.tint, b.colours.pressed);
    Release(At({150, 140}));
    b.interactable = false;
    engine.Step(kFrame);
    EXPECT_EQ(img.tint, b.colours.disabled);
}

class UIField : public UI {
  protected:
    void SetUp() override {
        UI::SetUp();
        GameObject& g = MakeImage(*canvas, "Name", {100, 100}, {400, 64});
        field = &g.AddComponent<InputField>();
        field->characterLimit = 5;
        GameObject& t = g.AddChild("Text");
        t.AddComponent<RectTransform>().Stretch();
        field->textComponent = &t.AddComponent<Text>();
        MakeButton(*canvas, "Elsewhere", {800, 100});
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        engine.Step(kFrame);
    }
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(UIField, TypingStopsAtTheLimitInCodePointsAndEnterEndsTheEdit) {
    Click(At({200, 130}));
    ASSERT_TRUE(field->isFocused());
    input->TypeText("Zoë");
    engine.Step(kFrame);
    input->TypeText("Rider");
    engine.Step(kFrame);
    EXPECT_EQ(field->text(), "ZoëRi");  // five code points, six bytes
    EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "ZoëRi"}));
    EXPECT_EQ(field->textComponent->text, "ZoëRi");
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "ZoëR");
    EXPECT_TRUE(ends.empty());
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ZoëR"}));
    // Typing after the edit ended goes nowhere.
    input->TypeText("x");
    engine.Step(kFrame);
    EXPECT_EQ(field->text(), "ZoëR");
}

TEST_F(UIField, FocusLossEndsTheEditAndUnfocusedFieldsIgnoreTyping) {
    input->TypeText("Max");
    engine.Step(kFrame);
    EXPECT_EQ(field->text(), "");
    Click(At({200, 130}));
    input->TypeText("Max");
    engine.Step(kFrame);
    Click(At({850, 130}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Max"}));
    field->SetTextWithoutNotify("Longer than five");
    EXPECT_EQ(field->text(), "Longe");
    EXPECT_EQ(changes, (std::vector<std::string>{"Max"}));
}

TEST_F(UI, SliderFollowsTheDragAndSetValueWithoutNotifyIsSilent) {
    GameObject& g = MakeImage(*canvas, "Volume", {100, 100}, {400, 64});
    Slider& s = g.AddComponent<Slider>();
    GameObject& fill = g.AddChild("Fill");
    auto& fr = fill.AddComponent<RectTransform>();
    fr.anchorMin = {0, 0};
    fr.anchorMax = {1, 1};
    fr.sizeDelta = {0, 0};
    s.fillRect = &fr;
    std::vector<float> values;
    s.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    engine.Step(kFrame);

    Press(At({200, 130}));  // a quarter along
    input->MovePointer(At({400, 130}));
    engine.Step(kFrame);
    input->MovePointer(At({900, 130}));  // past the end clamps
    engine.Step(kFrame);
    Release(At({900, 130}));
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(fr.anchorMax.x, 1.0f);

    s.SetValueWithoutNotify(0.5f);
    EXPECT_FLOAT_EQ(s.value(), 0.5f);
    EXPECT_FLOAT_EQ(fr.anchorMax.x, 0.5f);
    s.wholeNumbers = true;
    s.maxValue = 10;
    s.SetValue(3.4f);
    EXPECT_FLOAT_EQ(s.value(), 3.0f);
    EXPECT_EQ(values.size(), 4u);
}

TEST_F(UI, DropdownOpensChoosesAndClosesOnAnOutsideClick) {
    GameObject& g = MakeImage(*canvas, "Quality", {100, 500}, {300, 64});
    Dropdown& d = g.AddComponent<Dropdown>();
    d.options = {"Low", "Medium", "High"};
    GameObject& caption = g.AddChild("Caption");
    caption.AddComponent<RectTransform>().Stretch();
    d.captionText = &caption.AddComponent<Text>();
    d.RefreshShownValue();
    MakeButton(*canvas, "Behind", {100, 300}, {300, 64});  // where the list will open
    int behindClicks = 0;
    GameObject::Find("Behind")->GetComponent<Button>()->onClick.AddListener([&] { ++behindClicks; });
    std::vector<int> chosen;
    d.onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    engine.Step(kFrame);
    EXPECT_EQ(d.captionText->text, "Low");

    Click(At({250, 530}));
    ASSERT_TRUE(d.isExpanded());
    ASSERT_NE(d.listItem(2), nullptr);
    Click(Canvas::ToScreen(RectTransform::CanvasRectOf(*d.listItem(2))).centre());
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(d.captionText->text, "High");
    EXPECT_EQ(chosen, (std::vector<int>{2}));

    // Open, then click outside the list: it closes, nothing is chosen and nothing behind is pressed.
    Click(At({250, 530}));
    ASSERT_TRUE(d.isExpanded());
    Click(At({1000, 100}));
    EXPECT_FALSE(d.isExpanded());
    Click(At({250, 330}));
    EXPECT_EQ(behindClicks, 1);
    EXPECT_EQ(chosen, (std::vector<int>{2}));

    d.SetValueWithoutNotify(1);
    EXPECT_EQ(d.captionText->text, "Medium");
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(UI, TogglesInAGroupAreExclusive) {
    GameObject& groupObject = canvas->AddChild("Steering");
    ToggleGroup& group = groupObject.AddComponent<ToggleGroup>();
    Toggle& touch = MakeImage(*canvas, "Touch", {100, 100}, {64, 64}).AddComponent<Toggle>();
    Toggle& tilt = MakeImage(*canvas, "Tilt", {300, 100}, {64, 64}).AddComponent<Toggle>();
    touch.SetIsOnWithoutNotify(true);
    touch.SetGroup(&group);
    tilt.SetGroup(&group);
    std::vector<bool> tiltEvents;
    tilt.onValueChanged.AddListener([&](bool on) { tiltEvents.push_back(on); });
    engine.Step(kFrame);

    Click(At({330, 130}));
    EXPECT_TRUE(tilt.isOn());
    EXPECT_FALSE(touch.isOn());
    Click(At({330, 130}));  // the one that is on stays on
    EXPECT_TRUE(tilt.isOn());
    EXPECT_EQ(tiltEvents, (std::vector<bool>{true}));
}

TEST_F(UI, AnchorsPlaceElementsAtOtherScreenSizes) {
    auto place = [&](const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                     glm::vec2 size, glm::vec2 pos) -> RectTransform& {
        auto& rt = canvas->AddChild(name).AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.anchoredPosition = pos;
        return rt;
    };
    // The main action bottom-right, 24 units in; a panel stretched with 24-unit margins; a HUD at the
    // top-left.
    RectTransform& play = place("Play", {1, 0}, {1, 0}, {1, 0}, {200, 80}, {-24, 24});
    RectTransform& panel = place("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-48, -48}, {0, 0});
    RectTransform& hud = place("Position", {0, 1}, {0, 1}, {0, 1}, {160, 64}, {24, -24});

    struct Size {
        int w, h;
        UIRect play, panel, hud;
    };
    const Size sizes[] = {
        {1280, 720, {{1056, 616}, {1256, 696}}, {{24, 24}, {1256, 696}}, {{24, 24}, {184, 88}}},
        {1920, 1080, {{1584, 924}, {1884, 1044}}, {{36, 36}, {1884, 1044}}, {{36, 36}, {276, 132}}},
        // A wide phone: the same height in canvas units, more width, and the corners 48 units in
        // from the sides (the safe area); the stretched panel still spans the window.
        {2400, 1080, {{1992, 924}, {2292, 1044}}, {{36, 36}, {2364, 1044}}, {{108, 36}, {348, 132}}},
        // 4:3: the same width in canvas units, more height; the corners still hold their elements.
        {1024,
         768,
         {{844.8f, 684.8f}, {1004.8f, 748.8f}},
         {{19.2f, 19.2f}, {1004.8f, 748.8f}},
         {{19.2f, 19.2f}, {147.2f, 70.4f}}},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::width = s.w;
        Screen::height = s.h;
        for (auto [rt, want] : {std::pair{&play, s.play}, {&panel, s.panel}, {&hud, s.hud}}) {
            const UIRect got = rt->screenRect();
            EXPECT_NEAR(got.min.x, want.min.x, 1e-3);
            EXPECT_NEAR(got.min.y, want.min.y, 1e-3);
            EXPECT_NEAR(got.max.x, want.max.x, 1e-3);
            EXPECT_NEAR(got.max.y, want.max.y, 1e-3);
        }
    }
    // Hit-testing uses the same layout: at 1920x1080 the play button is where it is drawn.
    Screen::width = 1920;
    Screen::height = 1080;
    play.gameObject().AddComponent<Image>();
    int clicks = 0;
    play.gameObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    engine.Step(kFrame);
    Click({1700, 1000});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UI, TheWholeReferenceAreaFitsEveryWindowShape) {
    struct Shape {
        int w, h;
        float scale;
        glm::vec2 canvas;  // in canvas units
    };
    const Shape shapes[] = {
        {1280, 720, 1.0f, {1280, 720}}, {1920, 1080, 1.5f, {1280, 720}},  // 16:9
        {1560, 720, 1.0f, {1560, 720}}, {2400, 1080, 1.5f, {1600, 720}},  // phones: wider
        {1280, 800, 1.0f, {1280, 800}}, {1920, 1200, 1.5f, {1280, 800}},  // 16:10: taller
        {1024, 768, 0.8f, {1280, 960}}, {800, 600, 0.625f, {1280, 960}},  // 4:3
        {960, 540, 0.75f, {1280, 720}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::width = s.w;
        Screen::height = s.h;
        EXPECT_FLOAT_EQ(Canvas::scaleFactor(), s.scale);
        EXPECT_NEAR(Canvas::canvasRect().size().x, s.canvas.x, 1e-3);
        EXPECT_NEAR(Canvas::canvasRect().size().y, s.canvas.y, 1e-3);
        // Canvas and screen points convert both ways with the top-left of the window at the top.
        const glm::vec2 topLeft = Canvas::ToScreen({0.0f, Canvas::canvasRect().max.y});
        EXPECT_NEAR(topLeft.x, 0.0f, 1e-3);
        EXPECT_NEAR(topLeft.y, 0.0f, 1e-3);
        const glm::vec2 back = Canvas::ToCanvas(Canvas::ToScreen({640, 360}));
        EXPECT_NEAR(back.x, 640.0f, 1e-3);
        EXPECT_NEAR(back.y, 360.0f, 1e-3);
    }
}

TEST_F(UI, ElementsLaidOutFor16By9StayApartAndAreHitWhereDrawnIn4By3) {
    // A wide centred bar and a button at the right edge, 16 units apart at the reference: matching
    // height in a 4:3 window would leave 960 units of width and lay one over the other.
    Screen::width = 1024;
    Screen::height = 768;
    auto place = [&](const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) -> Button& {
        GameObject& g = canvas->AddChild(name);
        g.AddComponent<RectTransform>().Place(anchor, size, pos);
        g.AddComponent<Image>();
        return g.AddComponent<Button>();
    };
    Button& select = place("Select", {0.5f, 0.0f}, {800, 80}, {0, 24});
    Button& next = place("Next", {1.0f, 0.0f}, {200, 80}, {-24, 24});
    int selects = 0, nexts = 0;
    select.onClick.AddListener([&] { ++selects; });
    next.onClick.AddListener([&] { ++nexts; });
    engine.Step(kFrame);

    const UIRect a = select.gameObject().GetComponent<RectTransform>()->screenRect();
    const UIRect b = next.gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_LT(a.max.x, b.min.x) << "the two meet";
    EXPECT_LE(b.max.x, 1024.0f) << "the edge button is cut";
    Click(b.centre());
    EXPECT_EQ(nexts, 1);
    Click({a.max.x - 2.0f, a.centre().y});
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(nexts, 1);
}

TEST_F(UI, OverlayIsRefilledInCanvasOrderWithTextAndFills) {
    GameObject& hud = MakeCanvas(GameObject::Create("Hud"), 2);
    GameObject& bar = MakeImage(hud, "Bar", {0, 0}, {100, 10});
    Image& barImage = *bar.GetComponent<Image>();
    barImage.colour = Theme::accent;
    barImage.fillMethod = Image::FillMethod::Horizontal;
    barImage.SetFillAmount(1.7f);
    GameObject& back = MakeImage(*canvas, "Back", {0, 0}, {1280, 720});
    back.GetComponent<Image>()->colour = Theme::panel;
    GameObject& label = canvas->AddChild("Speed");
    label.AddComponent<RectTransform>().Stretch();
    Text& t = label.AddComponent<Text>();
    t.text = "88";
    t.fontSize = Theme::hudSize;
    t.effect = Text::Effect::Outline;
    engine.Step(kFrame);

    const auto& quads = DrawList2D::Overlay().quads();
    // Back panel, then two glyphs outlined, then filled, then the other canvas's bar.
    ASSERT_EQ(quads.size(), 1u + 2u * 2u + 1u);
    EXPECT_EQ(quads.front().colour, Theme::panel);
    ASSERT_NE(quads[1].texture, nullptr);
    EXPECT_GT(quads[1].outline, 0.0f);  // its eight copies in one quad
    EXPECT_FLOAT_EQ(quads[3].outline, 0.0f);
    EXPECT_EQ(quads.back().fill, Quad2D::Fill::Horizontal);
    EXPECT_FLOAT_EQ(quads.back().fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(quads.back().max.y, 720.0f);

    back.SetActive(false);
    engine.Step(kFrame);
    EXPECT_EQ(DrawList2D::Overlay().quads().size(), 2u * 2u + 1u);
}

TEST_F(UI, TextWrapsAtWordsInsideItsRect) {
    GameObject& g = canvas->AddChild("Body");
    auto& rt = g.AddComponent<RectTransform>();
    rt.sizeDelta = {200, 200};
    Text& t = g.AddComponent<Text>();
    t.text = "Win three races in a row to unlock the snow track";
    t.alignment = TextAnchor::UpperLeft;
    engine.Step(kFrame);
    const UIRect r = rt.screenRect();
    float minY = 1e9f, maxY = -1e9f;
    for (const Quad2D& q : DrawList2D::Overlay().quads()) {
        EXPECT_GE(q.min.x, r.min.x - 2.0f);
        EXPECT_LE(q.max.x, r.max.x + 2.0f);
        minY = std::min(minY, q.min.y);
        maxY = std::max(maxY, q.max.y);
    }
    EXPECT_GT(maxY - minY, 2.0f * 22.0f);  // three lines or more
}

// A label is laid out again only when what it shows or where changes (the display face is another
// atlas, with other glyph boxes); the same glyphs are drawn between. Headless, nothing is laid out at all.
TEST_F(UI, TextIsLaidOutAgainOnlyWhenItOrItsRectChanges) {
    GameObject& g = canvas->AddChild("Clock");
    auto& rt = g.AddComponent<RectTransform>();
    rt.sizeDelta = {300, 60};
    Text& t = g.AddComponent<Text>();
    t.text = "0:12.5";
    t.effect = Text::Effect::Shadow;
    engine.Step(kFrame);
    const auto drawn = DrawList2D::Overlay().quads();
    const std::vector<Quad2D> first(drawn.begin(), drawn.end());
    ASSERT_EQ(first.size(), 2u * 6u);  // the shadow and the fill of each glyph
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    EXPECT_EQ(t.layouts(), 1);
    ASSERT_EQ(DrawList2D::Overlay().quads().size(), first.size());
    EXPECT_EQ(DrawList2D::Overlay().quads()[3].min, first[3].min);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the text", [&] { t.text = "0:12.6"; }},
        {"the rect", [&] { rt.sizeDelta = {320, 60}; }},
        {"the size", [&] { t.fontSize = 30; }},
        {"the alignment", [&] { t.alignment = TextAnchor::UpperLeft; }},
        {"the caret", [&] { t.caretIndex = 2; }},
        {"the face", [&] { t.display = true; }},
    };
    int layouts = t.layouts();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        engine.Step(kFrame);
        engine.Step(kFrame);
        EXPECT_EQ(t.layouts(), ++layouts);
    }

    ui->drawsOverlay = false;
    t.text = std::string(100000, 'W');
    engine.Step(kFrame);
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());
    EXPECT_EQ(t.layouts(), layouts);
}

TEST(UIFonts, AMissingFontFileIsAnErrorThatNamesIt) {
    try {
        Font font("/nonexistent/DejaVuSans.ttf");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/DejaVuSans.ttf"), std::string::npos);
    }
}

// A run that never draws lays text out from unbaked atlases: every advance and line metric must
// be the baked one's, or a headless test would place and measure text differently from the game.
TEST(UIFonts, AnUnbakedAtlasMeasuresAsTheBakedOneAndHoldsNoPixels) {
    Font::LoadDefaults();
    for (Font* font : {Font::Regular(), Font::Bold(), Font::Display()}) {
        for (int size : {9, 24, 160}) {
            SCOPED_TRACE(font->file().string() + " at " + std::to_string(size));
            Font::bakesGlyphs = false;
            const Font::Atlas& metrics = font->AtlasFor(size);
            Font::bakesGlyphs = true;
            const Font::Atlas& baked = font->AtlasFor(size);
            EXPECT_FALSE(metrics.texture);
            ASSERT_TRUE(baked.texture);
            EXPECT_EQ(baked.texture->format(), Texture::Format::Alpha8);
            EXPECT_FLOAT_EQ(metrics.ascent, baked.ascent);
            EXPECT_FLOAT_EQ(metrics.lineHeight, baked.lineHeight);
            ASSERT_EQ(metrics.glyphs.size(), baked.glyphs.size());
            for (const auto& [c, glyph] : baked.glyphs) {
                ASSERT_TRUE(metrics.Find(c));
                EXPECT_FLOAT_EQ(metrics.Find(c)->advance, glyph.advance) << "U+" << std::hex << int(c);
            }
        }
    }
}

// Start-up bakes atlases on workers: what AtlasFor then hands back must be the atlas it would have
// baked itself, pixel for pixel and glyph for glyph, and a size asked for twice is baked once.
TEST(UIFonts, AnAtlasBakedAheadIsTheOneBakedInPlace) {
    Font::LoadDefaults();
    Font ahead(Font::Bold()->file()), inPlace(Font::Bold()->file());
    ahead.BakeAhead(37);
    ahead.BakeAhead(37);
    const Font::Atlas& a = ahead.AtlasFor(37);
    const Font::Atlas& b = inPlace.AtlasFor(37);
    ASSERT_TRUE(a.texture && b.texture);
    EXPECT_EQ(a.texture->width(), b.texture->width());
    EXPECT_EQ(a.texture->pixels(), b.texture->pixels());
    EXPECT_FLOAT_EQ(a.lineHeight, b.lineHeight);
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    for (const auto& [c, g] : b.glyphs) {
        const Font::Glyph* other = a.Find(c);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->uvMin, g.uvMin) << "U+" << std::hex << int(c);
        EXPECT_EQ(other->offsetMax, g.offsetMax) << "U+" << std::hex << int(c);
        EXPECT_FLOAT_EQ(other->advance, g.advance);
    }
    EXPECT_EQ(&ahead.AtlasFor(37), &a);  // kept, not baked again

    // A run that never draws starts nothing, and still lays text out.
    Font::bakesGlyphs = false;
    Font headless(Font::Bold()->file());
    headless.BakeAhead(37);
    EXPECT_FALSE(headless.AtlasFor(37).texture);
    EXPECT_FLOAT_EQ(headless.AtlasFor(37).lineHeight, b.lineHeight);
    Font::bakesGlyphs = true;
}

// An atlas keeps only the rows its glyphs fill. Each glyph's box must still land on its own
// coverage, the row under the lowest glyph must be blank (filtering reaches into it), and pixels
// baked again after an upload freed them must be the same bytes at the same size.
TEST(UIFonts, AnAtlasKeepsOnlyTheRowsItsGlyphsFill) {
    Font::LoadDefaults();
    for (Font* face : {Font::Regular(), Font::Display()}) {
        for (int size : {22, 140}) {
            SCOPED_TRACE(face->file().filename().string() + " " + std::to_string(size));
            Font font(face->file());
            const Font::Atlas& atlas = font.AtlasFor(size);
            const std::shared_ptr<Texture>& t = atlas.texture;
            ASSERT_TRUE(t);
            EXPECT_LT(t->height(), t->width());
            int lowest = 0;
            for (const auto& [c, g] : atlas.glyphs) {
                ASSERT_LE(g.uvMax.y, 1.0f) << "U+" << std::hex << int(c);
                const int x0 = int(std::lround(g.uvMin.x * float(t->width())));
                const int y0 = int(std::lround(g.uvMin.y * float(t->height())));
                const int x1 = int(std::lround(g.uvMax.x * float(t->width())));
                const int y1 = int(std::lround(g.uvMax.y * float(t->height())));
                lowest = std::max(lowest, y1);
                if (c != U'A') continue;
                float ink = 0.0f;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) ink += t->GetPixel(x, y).a;
                EXPECT_GT(ink, float((x1 - x0) * (y1 - y0)) * 0.15f);
            }
            ASSERT_EQ(lowest + 1, t->height());
            for (int x = 0; x < t->width(); ++x) ASSERT_EQ(t->GetPixel(x, lowest).a, 0.0f) << x;

            const std::vector<std::uint8_t> baked = t->pixels();
            t->ReleasePixels();
            ASSERT_TRUE(t->RestorePixels());
            EXPECT_EQ(t->pixels(), baked);
        }
    }
}

// An outline's spread atlas: the atlas's coverage moved by the distance either way, which must stay
// on the texture for every glyph (past its edge filtering would repeat the edge, not read blank),
// baked once and kept, the same bytes when the atlas had already let go of its pixels, and none
// where the eight samples have to do.
TEST(UIFonts, AnOutlinesSpreadAtlasHoldsTheCoverageMovedEitherWay) {
    Font::LoadDefaults();
    Font font(Font::Bold()->file()), fresh(Font::Bold()->file());
    const Font::Atlas& atlas = font.AtlasFor(30);
    const std::shared_ptr<Texture>& spread = font.OutlineFor(30, 3);
    ASSERT_TRUE(spread);
    EXPECT_EQ(&font.OutlineFor(30, 3), &spread);
    ASSERT_EQ(spread->width(), atlas.texture->width());
    ASSERT_EQ(spread->height(), atlas.texture->height());
    ASSERT_EQ(spread->format(), Texture::Format::RGBA8);
    const int width = atlas.texture->width();
    for (const auto& [c, g] : atlas.glyphs) {
        EXPECT_GE(g.uvMin.x * float(width) - float(Font::kMaxOutline), 1.0f) << "U+" << std::hex << int(c);
        EXPECT_LE(g.uvMax.x * float(width) + float(Font::kMaxOutline), float(width - 1))
            << "U+" << std::hex << int(c);
    }
    const std::vector<std::uint8_t>& a = atlas.texture->pixels();
    const std::vector<std::uint8_t>& s = spread->pixels();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int x = int(i % std::size_t(width));
        ASSERT_EQ(s[i * 4 + 1], a[i]) << i;
        ASSERT_EQ(s[i * 4], x + 3 < width ? a[i + 3] : 0) << i;
        ASSERT_EQ(s[i * 4 + 2], x >= 3 ? a[i - 3] : 0) << i;
    }
    EXPECT_EQ(spread->remakePixels(), s);

    atlas.texture->ReleasePixels();  // as after its upload
    const std::shared_ptr<Texture>& wider = font.OutlineFor(30, 5);
    ASSERT_TRUE(wider);
    EXPECT_EQ(wider->pixels(), fresh.OutlineFor(30, 5)->pixels());

    for (int distance : {0, -2, Font::kMaxOutline + 1})
        EXPECT_FALSE(font.OutlineFor(30, distance)) << distance;
    // Only so many distances for one size; other sizes still bake.
    for (int d = 1; d <= Font::kOutlinesPerAtlas; ++d) font.OutlineFor(30, d);
    EXPECT_FALSE(font.OutlineFor(30, Font::kMaxOutline));
    EXPECT_TRUE(font.OutlineFor(30, 3));
    EXPECT_TRUE(font.OutlineFor(31, Font::kMaxOutline));
    EXPECT_FALSE(font.OutlineFor(140, 4));  // a countdown's figures: megabytes for moments
    Font::bakesGlyphs = false;
    Font headless(Font::Bold()->file());
    EXPECT_FALSE(headless.OutlineFor(30, 3));
    Font::bakesGlyphs = true;
}

}  // namespace
}  // namespace ks::test
