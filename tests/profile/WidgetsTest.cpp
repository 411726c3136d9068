// The small widgets on a scene of their own: the counting number label, the frame-rate readout, the
// weather demo's strip and the share button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "profile/FPSCS.h"
#include "profile/NumberCounter.h"
#include "profile/ShareApp.h"
#include "profile/UIController.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

class Widgets : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine.RegisterScene("Widgets", [this](Scene& scene) { root = &scene.CreateObject("Root"); });
        OpenScene("Widgets");
    }
    void TearDown() override {
        Application::sharer = nullptr;
        GameFixture::TearDown();
    }

    template <typename T>
    T& Add(const std::string& name) {
        GameObject& g = root->AddChild(name);
        g.AddComponent<Text>();
        return g.AddComponent<T>();
    }
    // Steps frames until `counter` stops, recording each text it showed (the one shown now first).
    std::vector<std::string> Shown(NumberCounter& counter, int maxFrames = 600) {
        std::vector<std::string> shown{counter.Text->text};
        for (int i = 0; i < maxFrames && counter.counting(); ++i) {
            engine.Step(kFrame);
            if (counter.Text->text != shown.back()) shown.push_back(counter.Text->text);
        }
        return shown;
    }
    static std::vector<std::string> Steps(int from, int to, int by) {
        std::vector<std::string> out;
        for (int v = from; by > 0 ? v <= to : v >= to; v += by) out.push_back(std::to_string(v));
        return out;
    }

    GameObject* root = nullptr;
};

// ---------------------------------------------------------------- NumberCounter

TEST_F(Widgets, ACountGoesUpAndDownInEvenStepsAndEndsOnTheValue) {
    auto& counter = Add<NumberCounter>("Coins");
    counter.SetValue(100);
    EXPECT_EQ(counter.Text->text, "4");  // the first step at once
    EXPECT_EQ(counter.Value(), 100);
    const double start = Time::unscaledTime;
    EXPECT_EQ(Shown(counter), Steps(4, 100, 4));
    EXPECT_NEAR(Time::unscaledTime - start, 24.0 / 30.0, 2 * kFrame);  // 25 updates 1/30 s apart

    counter.SetValue(0);
    EXPECT_EQ(Shown(counter), Steps(96, 0, -4));
    // Uneven gaps round away from zero, so the last step lands on the value rather than short of it.
    counter.SetValue(7);
    EXPECT_EQ(Shown(counter), Steps(1, 7, 1));
}

TEST_F(Widgets, ASlowFrameRateSkipsStepsRatherThanStretchingTheCount) {
    auto& counter = Add<NumberCounter>("Coins");
    counter.SetValue(100);
    int frames = 0;
    while (counter.counting() && frames < 100) {
        engine.Step(0.1);  // ten frames a second, a third of the count's own rate
        ++frames;
        EXPECT_EQ(std::stoi(counter.Text->text) % 4, 0) << counter.Text->text;
    }
    EXPECT_EQ(counter.Text->text, "100");
    EXPECT_LE(frames, 9);  // the count's 0.8 s, give or take a frame
}

TEST_F(Widgets, ANewValueDuringACountRestartsFromThePreviousTarget) {
    auto& counter = Add<NumberCounter>("Coins");
    counter.SetValue(100);
    Frames(6);
    ASSERT_EQ(counter.Text->text, "16");
    counter.SetValue(40);  // from 100, not from 16: a step of -2
    EXPECT_EQ(counter.Text->text, "98");
    EXPECT_EQ(Shown(counter).back(), "40");
    counter.SetValue(40);  // the same value again: nothing to count, the text stays
    EXPECT_FALSE(counter.counting());
    EXPECT_EQ(counter.Text->text, "40");
}

TEST_F(Widgets, ACountWithNoTimeToRunInShowsTheValueAtOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float duration;
        int fps;
    } cases[] = {{0.0f, 30}, {1.0f, 0}, {-1.0f, 30}, {1.0f, -30}, {nan, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.fps);
        auto& counter = Add<NumberCounter>("Coins");
        counter.Duration = c.duration;
        counter.CountFPS = c.fps;
        counter.SetValue(250);
        EXPECT_EQ(counter.Text->text, "250");
        EXPECT_FALSE(counter.counting());
    }
}

TEST_F(Widgets, AHiddenLabelShowsTheValueAndCountsToItWhenItShowsAgain) {
    auto& counter = Add<NumberCounter>("Coins");
    counter.ShowAtOnce(5000);  // the value a screen opens with: no count
    EXPECT_EQ(counter.Text->text, "5000");
    EXPECT_FALSE(counter.counting());

    // Bought while the label was hidden: it reads right at once, and counts down on its return.
    counter.gameObject().SetActive(false);
    counter.SetValue(4000);
    counter.SetValue(3500);
    EXPECT_EQ(counter.Text->text, "3500");
    counter.gameObject().SetActive(true);
    EXPECT_EQ(counter.Text->text, "4950");  // from what was on screen, in steps of -50
    EXPECT_EQ(Shown(counter).back(), "3500");

    // Hidden mid-count: the count is cut short at the value, and carries on from where it was.
    counter.SetValue(6500);
    Frames(10);
    const std::string midway = counter.Text->text;
    ASSERT_NE(midway, "6500");
    counter.gameObject().SetActive(false);
    EXPECT_EQ(counter.Text->text, "6500");
    counter.gameObject().SetActive(true);
    EXPECT_GT(std::stoi(counter.Text->text), std::stoi(midway));
    EXPECT_LT(std::stoi(counter.Text->text), 6500);
    EXPECT_EQ(Shown(counter).back(), "6500");
}

TEST_F(Widgets, CountsToTheExtremesNeitherOverflowNorStall) {
    auto& counter = Add<NumberCounter>("Coins");
    counter.SetValue(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Shown(counter).back(), "2147483647");
    counter.SetValue(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Shown(counter).back(), "-2147483648");
}

struct Thousands : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(Widgets, TheNumberFormatGroupsDigitsByTheLocale) {
    auto& counter = Add<NumberCounter>("Coins");
    EXPECT_EQ(counter.Format(1234567), "1234567");  // the classic locale has no groups
    counter.locale = std::locale(std::locale::classic(), new Thousands);
    EXPECT_EQ(counter.Format(1234567), "1,234,567");
    EXPECT_EQ(counter.Format(-950), "-950");
    counter.NumberFormat = "N2";
    EXPECT_EQ(counter.Format(1500), "1,500.00");
    counter.NumberFormat = "D";
    EXPECT_EQ(counter.Format(1500), "1500");
}

// ---------------------------------------------------------------- FPSCS

TEST_F(Widgets, TheReadoutShowsFramesPerRealSecondAtAnyTimeScale) {
    auto& fps = Add<FPSCS>("FPS");
    fps.FPSText = fps.gameObject().GetComponent<Text>();
    // Frames until the readout is written again.
    auto window = [&] {
        fps.FPSText->text = "old";
        int frames = 0;
        while (fps.FPSText->text == "old" && frames < 10000) {
            engine.Step(kFrame);
            ++frames;
        }
        return frames;
    };
    Frames(1);  // Start
    window();
    // At 60 frames a second a half-second window takes 30 of them.
    EXPECT_NEAR(window(), 30, 1);
    EXPECT_EQ(fps.FPSText->text, ":FPS = 60.00");

    // At 0.01 the window takes 100 times as long in real time and still reads 60.
    Time::timeScale = 0.01f;
    EXPECT_NEAR(window(), 3000, 3);
    EXPECT_EQ(fps.FPSText->text, ":FPS = 60.00");

    // At 0 the window never ends and nothing is divided by a zero frame time.
    fps.FPSText->text = "kept";
    Time::timeScale = 0.0f;
    Frames(600);
    EXPECT_EQ(fps.FPSText->text, "kept");
    Time::timeScale = 1.0f;
    Frames(60);
    EXPECT_EQ(fps.FPSText->text, ":FPS = 60.00");
}

TEST_F(Widgets, TheReadoutWithoutATextSaysSoAndSwitchesItselfOff) {
    Log::ClearRecent();
    auto& fps = root->AddChild("FPS").AddComponent<FPSCS>();
    Frames(2);
    EXPECT_FALSE(fps.enabled());
    EXPECT_TRUE(Log::Contains("needs a text component"));
}

// ---------------------------------------------------------------- UIController

TEST_F(Widgets, TheWeatherStripShowsOneEffectWithItsSlidersAndHTogglesIt) {
    auto& input = engine.AddModule<InputModule>();
    auto& ui = root->AddChild("UIController").AddComponent<UIController>();
    GameObject* parts[5];
    const char* names[] = {"settingsBar", "rainObject", "rainSliders", "snowObject", "snowSliders"};
    for (int i = 0; i < 5; ++i) parts[i] = &root->AddChild(names[i]);
    ui.settingsBar = parts[0];
    ui.rainObject = parts[1];
    ui.rainSliders = parts[2];
    ui.snowObject = parts[3];
    ui.snowSliders = parts[4];
    parts[3]->SetActive(true);
    Frames(1);  // Start runs ChangeType(0)
    auto shown = [&] {
        std::string s;
        for (int i = 1; i < 5; ++i) s += parts[i]->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(), "1100");
    ui.ChangeType(1);
    EXPECT_EQ(shown(), "0011");
    ui.ChangeType(2);  // not a weather: only the number is kept
    EXPECT_EQ(ui.type, 2);
    EXPECT_EQ(shown(), "0011");
    ui.ChangeType(-1);
    EXPECT_EQ(shown(), "0011");

    input.PressKey(KeyCode::H);
    engine.Step(kFrame);
    EXPECT_FALSE(parts[0]->activeSelf());
    input.ReleaseKey(KeyCode::H);
    engine.Step(kFrame);
    EXPECT_FALSE(parts[0]->activeSelf());  // held, not pressed again
    input.PressKey(KeyCode::H);
    engine.Step(kFrame);
    EXPECT_TRUE(parts[0]->activeSelf());
}

// ---------------------------------------------------------------- ShareApp

struct ClickCounter : Component {
    int clicks = 0;
    void OnMessage(const std::string& message) override { clicks += message == "Click"; }
};

TEST_F(Widgets, SharingTellsTheCameraAndShowsCopiedOnlyWhenTheTextReachedTheClipboard) {
    GameObject& cameraObject = root->AddChild("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    auto& clicks = cameraObject.AddComponent<ClickCounter>();
    GameObject& button = root->AddChild("shareText");
    button.SetActive(false);  // configured before it wakes, as a scene builder does
    auto& share = button.AddComponent<ShareApp>();
    share.subject = "Kickstand";
    share.body = "https://example.com/kickstand";
    Text& toast = root->AddChild("Toast").AddComponent<Text>();
    share.toast = &toast.gameObject();
    share.toastText = &toast;
    button.SetActive(true);
    EXPECT_FALSE(toast.gameObject().activeSelf());

    // Headless: nowhere to copy to, so no toast; the camera hears the click all the same.
    share.shareText();
    EXPECT_EQ(clicks.clicks, 1);
    EXPECT_FALSE(toast.gameObject().activeSelf());

    std::vector<std::string> shared;
    Application::ShareResult result = Application::ShareResult::Copied;
    Application::sharer = [&](const std::string& subject, const std::string& body) {
        shared.push_back(subject + "|" + body);
        return result;
    };
    share.shareText();
    EXPECT_EQ(shared, std::vector<std::string>{"Kickstand|https://example.com/kickstand"});
    EXPECT_TRUE(toast.gameObject().activeSelf());
    EXPECT_EQ(toast.text, "Copied");
    Time::timeScale = 0.0f;  // a paused screen still clears it
    Frames(static_cast<int>(share.toastSeconds * 60) + 2);
    EXPECT_FALSE(toast.gameObject().activeSelf());

    for (auto r : {Application::ShareResult::Opened, Application::ShareResult::Failed}) {
        result = r;
        share.shareText();
        EXPECT_FALSE(toast.gameObject().activeSelf());
    }
    EXPECT_EQ(clicks.clicks, 4);

    // No camera in the scene: nothing to tell, and the share still goes.
    cameraObject.SetActive(false);
    share.shareText();
    EXPECT_EQ(shared.size(), 4u);
}

}  // namespace
