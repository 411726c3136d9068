// Drive scripts against a small menu scene: a passing run, failures that name the line and what was
// found, clicks that hit-testing refuses, the widget verbs and the script's parse errors.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/drive/DriveModule.h"
#include "engine/drive/Monkey.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UiTestSupport.h"  // tests/engine/ui

namespace ks::test {
namespace {

// Plays short text scripts against scenes built in code and compares the exit code, failure
// message and printed output with what a player's actions should give. Drive sets up a fresh
// engine and an in-memory preference store for each script, steps until the script finishes and
// copies the results out. The scenes' listeners write preferences, toggle panels or log lines,
// which is how a script can see that a click or a drag had its effect. The parse tests need no
// engine: they hand text to DriveScript directly and check which line an error names.
constexpr double kFrame = 1.0 / 60.0;

// Menu: a Settings button opens settingsPanel (title, volume, auto-acceleration, quality, name);
// a Shop button sits under a Curtain; Play loads the Play scene; Edge hangs off the window's right.
void BuildMenu(Scene& s) {
    GameObject& canvas = MakeCanvas(s.CreateObject("Canvas"));
    GameObject& panel = canvas.AddChild("settingsPanel");
    panel.AddComponent<RectTransform>().Stretch();
    // Hidden until the Settings button's listener shows it, so a script must click Settings before
    // it can use the widgets inside.
    panel.SetActive(false);
    GameObject& title = panel.AddChild("title");
    title.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {400, 60}, {0, -40});
    title.AddComponent<Text>().text = "SETTINGS";

    Slider& volume = MakeImage(panel, "Volume", {100, 500}, {400, 64}).AddComponent<Slider>();
    // The preference lets a script check that the listener ran, apart from what the slider itself
    // shows.
    volume.onValueChanged.AddPersistentListener([](float v) { PlayerPrefs::SetFloat("volume", v); });
    Toggle& auto_ = MakeImage(panel, "AutoAccel", {100, 400}, {64, 64}).AddComponent<Toggle>();
    auto_.onValueChanged.AddPersistentListener([](bool on) { PlayerPrefs::SetInt("autoAccel", on ? 1 : 0); });
    Dropdown& quality = MakeImage(panel, "Quality", {100, 300}, {300, 64}).AddComponent<Dropdown>();
    quality.options = {"Low", "Medium", "High"};
    quality.onValueChanged.AddPersistentListener([](int q) { PlayerPrefs::SetInt("quality", q); });
    InputField& name = MakeImage(panel, "PlayerName", {600, 500}, {400, 64}).AddComponent<InputField>();
    // Cuts "Valentino Rossi" to "Valentin" in the widget test.
    name.characterLimit = 8;
    name.onEndEdit.AddPersistentListener([](const std::string& n) { PlayerPrefs::SetString("name", n); });

    Button& settings = MakeButton(canvas, "Settings", {24, 24}, {200, 80}, "SETTINGS");
    // The listener holds a Ref and tests it before use, since a Ref turns false once its object is
    // destroyed.
    Ref<GameObject> panelRef(panel);
    settings.onClick.AddPersistentListener([panelRef] {
        if (panelRef) panelRef->SetActive(true);
        Log::Info("settings opened");
    });
    MakeButton(canvas, "Play", {1056, 24}, {200, 80}, "PLAY").onClick.AddPersistentListener([] {
        SceneManager::LoadScene("Play");
    });
    GameObject& shopPanel = canvas.AddChild("shopPanel");
    shopPanel.SetActive(false);
    Button& shop = MakeButton(canvas, "Shop", {500, 24}, {200, 80});
    Ref<GameObject> shopRef(shopPanel);
    shop.onClick.AddPersistentListener([shopRef] {
        if (shopRef) shopRef->SetActive(true);
    });
    // Spans x 400 to 800 and y 0 to 200 from the bottom left, which takes in all of Shop at x 500
    // to 700 and y 24 to 104. It is added after Shop and so lies on top of it; moving it above
    // that line would change which of the two gets the click.
    MakeImage(canvas, "Curtain", {400, 0}, {400, 200});  // covers Shop
    MakeButton(canvas, "Edge", {1180, 600}, {200, 80});  // half off the right of the window
    MakeButton(canvas, "Off", {1100, 600}, {60, 60}).interactable = false;  // not pressable: not checked
}

// A dialog over a screen: Under lies below the full-screen Shade; Ok and Blocked sit on it, and a
// Sticker covers Blocked.
void BuildDialog(Scene& s) {
    GameObject& canvas = MakeCanvas(s.CreateObject("Canvas"));
    MakeButton(canvas, "Under", {24, 24});
    MakeImage(canvas, "Shade", {0, 0}, {1280, 720});
    MakeButton(canvas, "Ok", {540, 300});
    MakeButton(canvas, "Blocked", {540, 100});
    // Spans x 500 to 800 and y 80 to 200: over Blocked, which starts at (540, 100), but short of
    // Ok, which starts at y 300.
    MakeImage(canvas, "Sticker", {500, 80}, {300, 120});
}

void BuildPlay(Scene& s) {
    s.CreateObject("Track");
}

// Says where the primary pointer went down, as a 3D object's tap handler would see it.
class PointerProbe : public Component {
  public:
    void Update() override {
        // Polls Input instead of listening for a UI event, so the logged line shows that the press
        // reached the input state at that position.
        if (Input::GetButtonDown("Fire1"))
            Log::Info("Fire1 at {},{}", Input::mousePosition().x, Input::mousePosition().y);
    }
};

void BuildGarage(Scene& s) {
    GameObject& bike = s.CreateObject("Bike");
    bike.transform().SetPosition({0, 0, 10});
    bike.AddComponent<PointerProbe>();
}

// What is left of a run once its engine is gone. The tests expect exit code 0 for a pass and 2 for
// a failed expectation; -1 is only the value before a run.
struct Outcome {
    int exitCode = -1;
    std::string failure;
    std::string printed;
    int frames = 0;
};

// Runs one script from the given first scene to its end. The preference store is declared outside
// the engine's block, so it is still in place while the engine shuts down, and is detached only
// afterwards.
Outcome Drive(const std::string& text, const char* firstScene = "Menu") {
    Log::Init({.console = false});
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    Outcome run;
    {
        Engine engine;
        engine.RegisterScene("Menu", BuildMenu);
        engine.RegisterScene("Play", BuildPlay);
        engine.RegisterScene("Garage", BuildGarage);
        engine.RegisterScene("Dialog", BuildDialog);
        // Text that does not parse throws here, before any frame is run.
        auto& drive = engine.AddModule<DriveModule>(DriveScript::FromString(text, "menu.drive"));
        engine.AddModule<InputModule>();
        engine.AddModule<UIModule>();
        // Normal and error output go into one string, so a test can look for a message without
        // knowing which way it was printed.
        drive.print = [&](std::string_view s) { run.printed += std::string(s) + "\n"; };
        drive.printError = [&](std::string_view s) { run.printed += std::string(s) + "\n"; };
        engine.LoadScene(firstScene);
        // The cap ends a script that would never finish: 20000 frames are about 333 s of game
        // time.
        while (!drive.finished() && run.frames < 20000) {
            engine.Step(kFrame);
            ++run.frames;
        }
        // Copied inside the block, because drive refers to a module of the engine that is
        // destroyed at its end.
        run.exitCode = drive.exitCode();
        run.failure = drive.failure();
    }
    PlayerPrefs::Use(nullptr);
    return run;
}

TEST(Drive, AScriptThatClicksAndChecksPasses) {
    const Outcome run = Drive(R"(# open the settings and check what a player would see
wait-frames 1
expect scene Menu
expect inactive settingsPanel
click Settings
expect active settingsPanel
expect active Canvas/settingsPanel/title
expect text title "SETTINGS"
expect text Settings SETTINGS
expect log "settings opened"
expect no-log "crashed"

set pref coins int 250
set pref nick string "Red Baron"
expect pref coins 250
expect pref nick "Red Baron"
expect no-pref gems
wait 0.5
click Play
wait-for scene Play 2
quit
expect scene Menu
)");
    // The script's last line would fail, as the scene is Play by then, so exit code 0 also shows
    // that nothing after quit is run.
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    EXPECT_EQ(run.failure, "");
    EXPECT_GE(run.frames, 30);  // the half-second wait ran on game-loop time
}

TEST(Drive, AFailedExpectationNamesTheLineAndWhatWasFoundAndExitsTwo) {
    struct Case {
        const char* script;
        const char* wanted;  // in the failure message
    };
    const Case cases[] = {
        {"click Settings\n\nexpect text title \"OPTIONS\"\n",
         "menu.drive:3: expect text title \"OPTIONS\": the text is \"SETTINGS\""},
        {"# a comment\nexpect active settingsPanel\n",
         "menu.drive:2: expect active settingsPanel: settingsPanel is inactive"},
        {"set pref coins int 5\nexpect pref coins 6\n", "coins holds int 5"},
        {"expect active Ghost\n", "there is no object called Ghost in scene Menu"},
        {"expect active Label\n",
         "2 objects are called Label, use a path: Canvas/Settings/Label Canvas/Play/Label"},
        {"wait-for scene Play 0.5\n",
         "menu.drive:1: wait-for scene Play 0.5: still not so after 0.5 s: the scene is Menu"},
        {"expect log \"never said\"\n", "no log line contains \"never said\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome run = Drive(c.script);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.failure.find(c.wanted), std::string::npos) << run.failure;
        // The message must also reach the output, not only failure().
        EXPECT_NE(run.printed.find(run.failure), std::string::npos);
    }
}

TEST(Drive, ClicksGoThroughHitTesting) {
    // Shop is under the curtain; Settings made non-interactable ignores the click.
    const Outcome covered =
        Drive("click Shop\nexpect inactive shopPanel\nexpect not-interactable Settings\n");
    // Only the last line of the script fails. Getting that far shows that clicking a covered
    // button is no error in itself, and that the curtain kept shopPanel closed.
    EXPECT_EQ(covered.exitCode, 2);
    EXPECT_NE(covered.failure.find("Settings is interactable"), std::string::npos) << covered.failure;

    // A tap at the Settings button's centre in viewport coordinates (origin top-left) opens it.
    const Outcome tap = Drive("tap 0.0969 0.9111\nexpect active settingsPanel\n");
    // Settings covers x 24 to 224 and y 24 to 104 from the bottom left, so its centre is (124, 64)
    // in a window of 1280 by 720: 124 / 1280 = 0.0969, and from the top 1 - 64 / 720 = 0.9111.
    EXPECT_EQ(tap.exitCode, 0) << tap.printed;
}

TEST(Drive, ButtonsReachableNamesEachButtonOutsideTheWindowOrCovered) {
    const Outcome run = Drive("expect buttons-reachable\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.failure.find("Canvas/Shop is covered by Canvas/Curtain"), std::string::npos) << run.failure;
    EXPECT_NE(run.failure.find("Canvas/Edge reaches outside the window"), std::string::npos) << run.failure;
    // The space after each path matches a report on the button itself, where the path is followed
    // by "is covered" or "reaches outside".
    for (const char* fine : {"Canvas/Settings ", "Canvas/Play ", "Canvas/Off "})
        EXPECT_EQ(run.failure.find(fine), std::string::npos) << fine << " in " << run.failure;

    // Under a full-screen shade nothing is checked; on top of it, everything is.
    const Outcome dialog = Drive("expect buttons-reachable\n", "Dialog");
    EXPECT_EQ(dialog.exitCode, 2);
    // Compared whole, so that a report on Under or Ok would fail the test as well.
    EXPECT_EQ(dialog.failure,
              "menu.drive:1: expect buttons-reachable: Canvas/Blocked is covered by Canvas/Sticker");
}

TEST(Drive, ClickingA3DObjectPressesWhereTheCameraShowsIt) {
    const Outcome none = Drive("click Bike\n", "Garage");
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.failure.find("nothing here projects 3D objects"), std::string::npos) << none.failure;

    // Stands in for a camera: world x and y become offsets from the window's centre, so Bike at
    // (0, 0, 10) lands on (640, 360), the position the script looks for in the log.
    Services::worldToScreen = [](const glm::vec3& p) -> std::optional<glm::vec2> {
        return glm::vec2{640.0f + p.x, 360.0f - p.y};
    };
    const Outcome run = Drive("click Bike\nexpect log \"Fire1 at 640,360\"\n", "Garage");
    // The hook is shared by the whole process; left set, it would let a later run without a camera
    // click 3D objects.
    Services::worldToScreen = nullptr;
    EXPECT_EQ(run.exitCode, 0) << run.printed;
}

TEST(Drive, WidgetVerbsWorkThroughThePointerAndKeyboard) {
    // Each verb is checked twice, by what the widget shows and by the preference its listener
    // wrote. Choices count from 0, so 2 is "High". The name preference is written by onEndEdit, so
    // finding it shows that typing also ended the edit.
    const Outcome run = Drive(R"(click Settings
slide Volume 0.5
expect fill Volume 0.5
expect pref volume 0.5
expect off AutoAccel
toggle AutoAccel
expect on AutoAccel
expect pref autoAccel 1
choose Quality 2
expect text Quality High
expect pref quality 2
type PlayerName "Valentino Rossi"
expect text PlayerName Valentin
expect pref name Valentin
key Escape
dump
)");
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    EXPECT_NE(run.printed.find("Canvas/settingsPanel/PlayerName active text=\"Valentin\""), std::string::npos)
        << run.printed;
    EXPECT_NE(run.printed.find("Canvas/settingsPanel/Volume active value=0.5"), std::string::npos);
}

TEST(DriveParse, ParseErrorsNameTheLine) {
    const char* bad[] = {
        "clik Settings",
        "wait soon",
        "wait-for scene",
        "key Hyper",
        "expect colour X red",
        "set pref a bool 1",
        "expect text \"unclosed",
        "tap 0.5",
        "choose Quality -1",
        "expect fill Bar most",
        "wait-for text t",
        "focus away",
        "expect buttons-reachable Shop",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        try {
            DriveScript::FromString(std::string("# first\nwait 1\n") + line + "\n", "x.drive");
            ADD_FAILURE() << "accepted";
        } catch (const DriveScriptError& e) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind("x.drive:3: ", 0), 0u) << e.what();
        }
    }
    // A quoted part stays one word, without its outer quotes and with \" turned into a plain
    // quote.
    EXPECT_EQ(DriveScript::Split(R"(expect text title "say \"hi\"")"),
              (std::vector<std::string>{"expect", "text", "title", "say \"hi\""}));
}

// Every number is read when the script is, so a value the run could not use stops the script with
// its line before the game starts, never half-way through it.
TEST(DriveParse, NumbersThatDoNotFitAreRefusedWithTheLine) {
    // The values fail for different reasons: 1e39 and 3.5e38 are above the largest float, about
    // 3.4e38; 1e-45 and 1e-40 are below the smallest normal float; 1e400 overflows a double and
    // 1e-320 is below its normal range; 3000000000 does not fit a 32-bit int. Others are not
    // finite, negative where that makes no sense, fractional where a whole number is needed, or
    // hexadecimal.
    const char* bad[] = {
        "tap 1e39 0.5",
        "tap 0.5 nan",
        "tap 1.5 0.5",
        "drag 0 0 1 1 inf",
        "drag 0 0 3.5e38 1 1",
        "drag 0 0 1 1 -1",
        "slide Volume 1e39",
        "slide Volume 3.5e38",
        "slide Volume 1e-45",
        "set pref a float 1e39",
        "set pref a float -nan",
        "set pref a float 1e-40",
        "set pref a int 3000000000",
        "wait nan",
        "wait inf",
        "wait 1e400",
        "wait -2",
        "wait-for scene Menu nan",
        "wait-for text t x inf",
        "wait-frames 99999999999",
        "choose Quality 1.5",
        "expect fill Bar 1e-320",
        "expect timescale nan",
        "tap 0.5 0x1",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        try {
            DriveScript::FromString(std::string("wait 1\n") + line + "\n", "x.drive");
            ADD_FAILURE() << "accepted";
        } catch (const DriveScriptError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("x.drive:2: ", 0), 0u) << e.what();
        }
    }
    // Values just inside the limits must still pass: -1.2e-38 is barely a normal float,
    // -2147483648 is the lowest 32-bit int, and a leading plus sign and a wait of 0 are accepted.
    const DriveScript ok = DriveScript::FromString(
        "set pref a float 3.4e38\nset pref b float -1.2e-38\ntap 0 1\ndrag 0 0.25 1 0.75 +2\nwait 0\n"
        "wait-for scene Menu 1e300\nset pref c int -2147483648\nchoose Quality 2\n");
    const auto& c = ok.commands();
    // value() takes the position of the word, with the verb as 0: in "set pref a float 3.4e38" the
    // number is word 4.
    EXPECT_FLOAT_EQ(static_cast<float>(c[0].value(4)), 3.4e38f);
    EXPECT_FLOAT_EQ(static_cast<float>(c[1].value(4)), -1.2e-38f);
    // The list runs parallel to the words, with 0 in the verb's place, so "tap 0 1" gives three
    // values.
    EXPECT_EQ(c[2].values, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(c[3].values, (std::vector<double>{0, 0, 0.25, 1, 0.75, 2}));
    EXPECT_EQ(c[5].value(3), 1e300);
    EXPECT_EQ(c[6].value(4), -2147483648.0);
    EXPECT_EQ(c[7].value(2), 2.0);
}

// The monkey's scripts are valid drive scripts, a seed always names the same one, and over a few
// seeds it does all a player can: taps, drags, the keys that matter, held keys and scene loads.
TEST(DriveMonkey, EverySeedGivesOneValidScriptThatDoesItAll) {
    // The last name holds a space and quotes, so a script that loads it parses only if the monkey
    // quotes and escapes it.
    const std::vector<std::string> scenes = {"Menu", "Play", "Garage \"2\""};
    EXPECT_EQ(MonkeyScript(7, 30, scenes), MonkeyScript(7, 30, scenes));
    EXPECT_NE(MonkeyScript(7, 30, scenes), MonkeyScript(8, 30, scenes));
    std::string all;
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        const std::string text = MonkeyScript(seed, 30, scenes, {"Menu"});
        SCOPED_TRACE(text.substr(0, text.find('\n')));
        // Throws, and so fails the test, if any line of the generated script is not valid.
        const DriveScript script = DriveScript::FromString(text, "monkey.drive");
        ASSERT_EQ(script.commands().back().words[0], "quit");
        all += text;
    }
    // The scripts of all 50 seeds are searched as one text, so each action has to turn up only
    // once among them. The leading newline ties a match to the start of a line.
    for (const char* line : {"\ntap ", "\ndrag ", "\nkey Escape", "\nkey Left", "\nkey Right", "\nkey Up",
                             "\nkey Down", "\nkey F3", "\nkey F11", "\nkeydown ", "\nload \"Menu\"",
                             "\nload \"Garage \\\"2\\\"\"", "\nfocus lost"})
        EXPECT_NE(all.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace ks::test
