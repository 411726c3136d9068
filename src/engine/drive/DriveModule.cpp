// The drive script's verbs.
#include "engine/drive/DriveModule.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIModule.h"

namespace ks {
namespace {

// Seconds of unscaled time that wait-for allows when the script gives no timeout of its own.
constexpr double kDefaultTimeout = 60.0;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Walks depth first and includes inactive objects. An object being destroyed hides its whole
// subtree, since its children go with it.
void CollectNamed(const GameObject& g, const std::string& name, std::vector<GameObject*>& out) {
    if (g.destroying()) return;
    if (g.name() == name) out.push_back(const_cast<GameObject*>(&g));
    for (const auto& c : g.children()) CollectNamed(*c, name, out);
}

// Adds the same prefix that FindTarget strips, so a nested path printed in a message or a dump can
// be used as a target in a script.
std::string PathOf(const GameObject& g) {
    Engine* e = Engine::Current();
    return e && &g.scene() == &e->survivors() ? "DontDestroyOnLoad/" + g.path() : g.path();
}

// The text a player reads on an object: its label, field text or chosen option.
std::optional<std::string> TextOf(const GameObject& g) {
    // The field and the dropdown are asked before the search through the children, where some
    // label inside the widget could answer for them. A dropdown whose value is outside its options
    // falls through to that search.
    if (auto* f = g.GetComponent<InputField>()) return f->text();
    if (auto* t = g.GetComponent<Text>()) return t->text;
    if (auto* d = g.GetComponent<Dropdown>())
        if (d->value() >= 0 && d->value() < static_cast<int>(d->options.size()))
            return d->options[static_cast<std::size_t>(d->value())];
    if (auto* t = g.GetComponentInChildren<Text>(true)) return t->text;
    return std::nullopt;
}

std::optional<float> FillOf(const GameObject& g) {
    // A slider's own background image is always full; its value is what the player set.
    if (auto* s = g.GetComponent<Slider>()) return s->value();
    if (auto* i = g.GetComponent<Image>()) return i->fillAmount();
    return std::nullopt;
}

// The parser has checked that the word fits a float.
float Float(const DriveCommand& cmd, std::size_t word) {
    return static_cast<float>(cmd.value(word));
}

// %g keeps six significant digits and drops trailing zeros, so 60.0 reads as 60 and 1234567 as
// 1.23457e+06. It suits messages, not exact comparison.
std::string Number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

DriveModule::DriveModule(DriveScript script) : script_(std::move(script)) {
    // A string_view need not end in a null character, so the length is passed to printf
    // explicitly.
    print = [](std::string_view s) { std::fprintf(stdout, "%.*s\n", static_cast<int>(s.size()), s.data()); };
    printError = [](std::string_view s) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(s.size()), s.data());
    };
}

// Resolves a target in one of two ways. A slash makes it a path from a root; without one it is a
// name looked for at every depth, which must match exactly one object. On failure it returns null
// with the reason in why, which callers put into their own error.
GameObject* DriveModule::FindTarget(const std::string& target, std::string& why) {
    Engine* e = Engine::Current();
    if (!e) {
        why = "no engine is running";
        return nullptr;
    }
    if (target.find('/') != std::string::npos) {
        static const std::string kSurvivors = "DontDestroyOnLoad/";
        // rfind from position 0 tests for the prefix alone. DontDestroyOnLoad/Audio/Music looks up
        // Audio/Music among the survivors; a path without the prefix is looked up in the active
        // scene.
        GameObject* g = target.rfind(kSurvivors, 0) == 0
                            ? e->survivors().Find(target.substr(kSurvivors.size()))
                            : e->activeScene().Find(target);
        if (!g || g->destroying()) {
            why = "there is no object at " + target + " in scene " + e->activeScene().name();
            return nullptr;
        }
        return g;
    }
    std::vector<GameObject*> found;
    // Both scenes feed one list, so a name found once in each counts as ambiguous.
    for (Scene* s : {&e->activeScene(), &e->survivors()})
        for (const auto& root : s->roots()) CollectNamed(*root, target, found);
    if (found.size() == 1) return found[0];
    if (found.empty()) {
        why = "there is no object called " + target + " in scene " + e->activeScene().name();
    } else {
        // Picking the first match would make a script depend on creation order, so it fails and
        // lists the paths to choose from.
        why = std::to_string(found.size()) + " objects are called " + target + ", use a path:";
        for (GameObject* g : found) why += " " + PathOf(*g);
    }
    return nullptr;
}

// Runs commands until one needs the game to go on. Yield keeps the command and its phase for the
// next frame, Next moves straight on, and NextAfterFrame moves on but ends this frame's work. A
// click thus presses in one frame, releases in the following one, and lets that frame play out
// before the next command looks at the result.
void DriveModule::BeginFrame() {
    if (finished_) return;
    // The wait for a loaded scene is bounded: once the counter reaches 3 the script starts anyway,
    // so a game that loads no scene still gets its commands run.
    if (!sceneLoaded_ && ++framesBeforeStart_ < 3) return;
    if (!input_) {
        Engine* e = Engine::Current();
        input_ = e ? e->GetModule<InputModule>() : nullptr;
        if (!input_) {
            failure_ = script_.name() + ": the drive script needs the input module";
            printError(failure_);
            Finish(2);
            return;
        }
    }
    const auto& cmds = script_.commands();
    while (!finished_ && pc_ < cmds.size()) {
        const Result r = Run(cmds[pc_]);
        if (r == Result::Fail) {
            Finish(2);
            return;
        }
        if (r == Result::Yield) return;
        ++pc_;
        // Each verb starts from phase 0; a phase left over from the last command would start the
        // next one halfway through.
        phase_ = 0;
        if (r == Result::NextAfterFrame) return;
    }
    // Reached in the same frame when the last command returned Next, or at once for an empty
    // script. After a NextAfterFrame it waits for the following frame, so a final click still
    // takes effect. The finished_ test avoids a second Finish after the quit verb.
    if (!finished_ && pc_ >= cmds.size()) Finish(0);
}

// Setting finished_ makes later BeginFrame calls return at once, should the engine run more frames
// before it stops. The code is 0 for a script that ran through or quit, and 2 for a failed one.
void DriveModule::Finish(int code) {
    finished_ = true;
    exitCode_ = code;
    if (Engine* e = Engine::Current()) e->Quit();
}

// Reports the failure as script:line: source: reason and returns Fail, so a verb can return this
// call directly. It does not stop anything itself; BeginFrame does that when it sees the result.
DriveModule::Result DriveModule::Fail(const DriveCommand& cmd, const std::string& what) {
    failure_ = script_.name() + ":" + std::to_string(cmd.line) + ": " + cmd.source + ": " + what;
    Log::Error("drive: {}", failure_);
    printError(failure_);
    return Result::Fail;
}

std::optional<glm::vec2> DriveModule::ScreenPoint(const DriveCommand&, const std::string& target,
                                                  std::string& why) {
    GameObject* g = FindTarget(target, why);
    if (!g) return std::nullopt;
    // Anything below a Canvas is aimed at by the centre of its rectangle. Other objects need the
    // projection service, which gives no point for something the camera cannot see.
    if (g->GetComponentInParent<Canvas>()) return Canvas::ToScreen(RectTransform::CanvasRectOf(*g)).centre();
    if (Services::worldToScreen) {
        if (auto p = Services::worldToScreen(g->transform().position())) return *p;
        why = target + " is not in front of the camera";
        return std::nullopt;
    }
    why = target + " is not UI and nothing here projects 3D objects to the screen";
    return std::nullopt;
}

// Takes two frames, so the game sees the pointer down before it goes up. The release uses the
// stored point and ignores the argument, which keeps both at one spot even if the target moves in
// between.
DriveModule::Result DriveModule::Press(const DriveCommand&, glm::vec2 at) {
    if (phase_ == 0) {
        point_ = at;
        input_->PressPointer(point_);
        phase_ = 1;
        return Result::Yield;
    }
    input_->ReleasePointer(point_);
    return Result::NextAfterFrame;
}

DriveModule::Result DriveModule::Run(const DriveCommand& cmd) {
    const auto& w = cmd.words;
    const std::string& verb = w[0];
    // Scripts give tap and drag positions as fractions of the window: 0.5 0.25 in a 1280 by 720
    // window is the pixel (640, 180).
    const glm::vec2 screen{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    std::string why;

    if (verb == "wait" || verb == "wait-frames") return Wait(cmd);
    if (verb == "wait-for") return WaitFor(cmd);
    if (verb == "expect") return Expect(cmd);

    if (verb == "click" || verb == "toggle") {
        // The target is looked up for the press alone. By the release it may have moved or gone as
        // a result of that press, and searching again could fail a click that worked.
        if (phase_ == 0) {
            auto p = ScreenPoint(cmd, w[1], why);
            if (!p) return Fail(cmd, why);
            return Press(cmd, *p);
        }
        return Press(cmd, point_);
    }
    if (verb == "tap") {
        return Press(cmd, phase_ == 0 ? glm::vec2{Float(cmd, 1), Float(cmd, 2)} * screen : point_);
    }
    if (verb == "drag") {
        const glm::vec2 from = glm::vec2{Float(cmd, 1), Float(cmd, 2)} * screen;
        const glm::vec2 to = glm::vec2{Float(cmd, 3), Float(cmd, 4)} * screen;
        const double seconds = cmd.value(5);
        if (phase_ == 0) {
            input_->PressPointer(from);
            startedAt_ = Time::unscaledTime;
            phase_ = 1;
            return Result::Yield;
        }
        // Progress follows unscaled time, so a drag also moves while the game is paused. Half a
        // second into a two-second drag t is 0.25, a quarter of the way. A duration of zero or
        // less gives 1 and releases in the frame after the press.
        const double t = seconds <= 0.0 ? 1.0 : (Time::unscaledTime - startedAt_) / seconds;
        if (t < 1.0 - Time::kTolerance) {
            input_->MovePointer(from + (to - from) * static_cast<float>(t));
            return Result::Yield;
        }
        // Releases at the exact end point, however far past the duration this frame landed.
        input_->ReleasePointer(to);
        return Result::NextAfterFrame;
    }
    if (verb == "key" || verb == "keydown" || verb == "keyup") {
        const KeyCode key = *KeyCodeFromName(w[1]);
        // Only key gets to phase 1, where it releases what it pressed a frame earlier. A keydown
        // ends after its press and leaves the key held until a keyup.
        if (verb == "keyup" || phase_ == 1) {
            input_->ReleaseKey(key);
            return Result::NextAfterFrame;
        }
        input_->PressKey(key);
        if (verb == "keydown") return Result::NextAfterFrame;
        phase_ = 1;
        return Result::Yield;
    }
    if (verb == "type") {
        // Typing takes four frames: press on the field, release, text together with Return, then
        // Return up. The click comes first so that the field gets the focus as it would from a
        // player.
        if (phase_ == 0) {
            GameObject* g = FindTarget(w[1], why);
            if (!g) return Fail(cmd, why);
            if (!g->GetComponent<InputField>()) return Fail(cmd, w[1] + " is not an input field");
            auto p = ScreenPoint(cmd, w[1], why);
            if (!p) return Fail(cmd, why);
            point_ = *p;
            input_->PressPointer(point_);
        } else if (phase_ == 1) {
            input_->ReleasePointer(point_);
        } else if (phase_ == 2) {
            input_->TypeText(w[2]);
            input_->PressKey(KeyCode::Return);
        } else {
            input_->ReleaseKey(KeyCode::Return);
            return Result::NextAfterFrame;
        }
        ++phase_;
        return Result::Yield;
    }
    if (verb == "slide") {
        if (phase_ == 0) {
            GameObject* g = FindTarget(w[1], why);
            if (!g) return Fail(cmd, why);
            auto* slider = g->GetComponent<Slider>();
            if (!slider) return Fail(cmd, w[1] + " is not a slider");
            const float range = slider->maxValue - slider->minValue;
            // Turns the wanted value into a fraction of the slider's range, then into a point on
            // its rectangle. For a range of 0 to 10, the value 2.5 gives 0.25; on a rectangle 200
            // pixels wide that starts at x = 100, the press lands at x = 150. Values outside the
            // range go to the nearer end, and an empty range to the left edge.
            const float n =
                range == 0.0f ? 0.0f : std::clamp((Float(cmd, 2) - slider->minValue) / range, 0.0f, 1.0f);
            const UIRect r = Canvas::ToScreen(RectTransform::CanvasRectOf(*g));
            return Press(cmd, {r.min.x + n * r.width(), r.centre().y});
        }
        return Press(cmd, point_);
    }
    if (verb == "choose") {
        // Looked up again in every phase, because the list item is asked of the dropdown two
        // frames after the first press. If the dropdown disappears meanwhile, the command fails.
        GameObject* g = FindTarget(w[1], why);
        if (!g) return Fail(cmd, why);
        auto* dropdown = g->GetComponent<Dropdown>();
        if (!dropdown) return Fail(cmd, w[1] + " is not a dropdown");
        const int index = static_cast<int>(cmd.value(2));
        // Options count from 0, so with three of them the highest index accepted is 2.
        if (index >= static_cast<int>(dropdown->options.size()))
            return Fail(cmd, w[1] + " has " + std::to_string(dropdown->options.size()) + " options");
        // Two clicks over four frames: press and release on the dropdown to open it, then the same
        // on the item. The item's position can be read only once the list is open, hence the
        // lookup in phase 2.
        switch (phase_) {
            case 0: {
                auto p = ScreenPoint(cmd, w[1], why);
                if (!p) return Fail(cmd, why);
                point_ = *p;
                input_->PressPointer(point_);
                break;
            }
            case 1:
                input_->ReleasePointer(point_);
                break;
            case 2: {
                // A covered or disabled dropdown did not open: nothing to choose, as for a player.
                GameObject* item = dropdown->listItem(index);
                if (!item) return Result::Next;
                point_ = Canvas::ToScreen(RectTransform::CanvasRectOf(*item)).centre();
                input_->PressPointer(point_);
                break;
            }
            default:
                input_->ReleasePointer(point_);
                return Result::NextAfterFrame;
        }
        ++phase_;
        return Result::Yield;
    }
    if (verb == "set") {
        if (w[3] == "int")
            PlayerPrefs::SetInt(w[2], static_cast<int>(cmd.value(4)));
        else if (w[3] == "float")
            PlayerPrefs::SetFloat(w[2], Float(cmd, 4));
        else
            PlayerPrefs::SetString(w[2], w[4]);
        return Result::Next;
    }
    if (verb == "screenshot") {
        // Neither a missing screenshot service nor a failed write fails the script, so the same
        // script also runs where nothing is drawn.
        if (!Services::takeScreenshot) {
            Log::Info("drive: nothing is drawn here, so no screenshot {}", w[1]);
            return Result::Next;
        }
        if (!Services::takeScreenshot(w[1])) Log::Error("drive: could not write the screenshot {}", w[1]);
        return Result::NextAfterFrame;
    }
    if (verb == "focus") {
        // As the window backend reports it: the app goes to the background or comes back.
        Application::SetFocused(w[1] == "gained");
        return Result::NextAfterFrame;
    }
    if (verb == "load") {
        Engine* engine = Engine::Current();
        // Checked here so that a misspelt scene name stops the script at this command, with its
        // line in the message.
        if (!engine || !engine->HasScene(w[1])) return Fail(cmd, "there is no scene called \"" + w[1] + "\"");
        engine->LoadScene(w[1]);
        return Result::NextAfterFrame;
    }
    if (verb == "dump") {
        Dump();
        return Result::Next;
    }
    if (verb == "quit") {
        // The remaining commands are skipped, since BeginFrame's loop tests finished_ before each
        // one.
        Finish(0);
        return Result::Next;
    }
    return Fail(cmd, "unknown verb");
}

// The first call works out the end and later calls compare against it. For wait, startedAt_ holds
// that end time, unlike in drag and wait-for, where it is the start. A wait-frames 3 begun at
// frame 100 ends at frame 103, and a wait of zero passes within the same frame.
DriveModule::Result DriveModule::Wait(const DriveCommand& cmd) {
    if (phase_ == 0) {
        phase_ = 1;
        if (cmd.words[0] == "wait") {
            startedAt_ = Time::unscaledTime + cmd.value(1);
            return startedAt_ <= Time::unscaledTime + Time::kTolerance ? Result::Next : Result::Yield;
        }
        frameTarget_ = Time::frameCount + static_cast<std::uint64_t>(cmd.value(1));
        return frameTarget_ <= Time::frameCount ? Result::Next : Result::Yield;
    }
    if (cmd.words[0] == "wait")
        return Time::unscaledTime >= startedAt_ - Time::kTolerance ? Result::Next : Result::Yield;
    return Time::frameCount >= frameTarget_ ? Result::Next : Result::Yield;
}

DriveModule::Result DriveModule::WaitFor(const DriveCommand& cmd) {
    const auto& w = cmd.words;
    // Counts the words before the optional timeout. In wait-for text Title Hello 5 the timeout is
    // word 4, because text takes an object and a value; in wait-for active Panel 5 it is word 3.
    const std::size_t fixed = w[1] == "text" ? 4 : 3;
    const double timeout = w.size() > fixed ? cmd.value(fixed) : kDefaultTimeout;
    if (phase_ == 0) {
        startedAt_ = Time::unscaledTime;
        phase_ = 1;
    }
    std::string found;
    // The timeout is cut off because a registered check receives every word after its name as an
    // argument. The values keep their positions, so they still line up with the words.
    std::vector<std::string> check(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(fixed));
    // Tested before the timeout, so a condition that comes true on the last frame passes, and a
    // timeout of 0 still gets one try.
    if (Holds(check, cmd.values, 1, found)) return Result::Next;
    if (Time::unscaledTime - startedAt_ >= timeout - Time::kTolerance)
        return Fail(cmd, "still not so after " + Number(timeout) + " s: " + found);
    return Result::Yield;
}

// Tests one condition, whose name is the word at position at, with its arguments after it; values
// is indexed like the words. It leaves in found what is actually the case, which both callers use
// only when the answer is false. Conditions that concern no object come first, because everything
// after FindTarget needs its argument to name an existing one.
bool DriveModule::Holds(const std::vector<std::string>& w, const std::vector<double>& values, std::size_t at,
                        std::string& found) {
    const std::string& what = w[at];
    Engine* e = Engine::Current();
    if (what == "scene") {
        const std::string& now = e->activeScene().name();
        found = "the scene is " + now;
        return now == w[at + 1];
    }
    if (what == "timescale") {
        found = "the time scale is " + Number(Time::timeScale);
        return std::abs(Time::timeScale - values[at + 1]) <= 1e-4;
    }
    if (what == "log") {
        found = "no log line contains " + Quoted(w[at + 1]);
        return Log::Contains(w[at + 1]);
    }
    if (what == "no-log") {
        found = "a log line contains " + Quoted(w[at + 1]);
        return !Log::Contains(w[at + 1]);
    }
    if (what == "pref" || what == "no-pref") {
        const std::string& key = w[at + 1];
        if (!PlayerPrefs::HasKey(key)) {
            found = "no value is stored for " + key;
            return what == "no-pref";
        }
        std::string stored;
        bool equal = false;
        // Finds the stored type by asking twice with different defaults. If the getter falls back,
        // the answers are INT_MIN and INT_MAX and differ; equal answers mean that an int is
        // stored. The float test below works the same way with -1 and 1.
        if (PlayerPrefs::GetInt(key, INT_MIN) == PlayerPrefs::GetInt(key, INT_MAX)) {
            const int v = PlayerPrefs::GetInt(key);
            stored = "int " + std::to_string(v);
            // Ints are compared as text, so a stored 5 matches 5 but not 05 or 5.0.
            equal = what == "pref" && w[at + 2] == std::to_string(v);
        } else if (PlayerPrefs::GetFloat(key, -1.0f) == PlayerPrefs::GetFloat(key, 1.0f)) {
            const float v = PlayerPrefs::GetFloat(key);
            stored = "float " + Number(v);
            if (what == "pref") {
                // VALUE may be any text here: a stored float equals only a number.
                const std::string& text = w[at + 2];
                double want = 0.0;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), want);
                // The whole word must parse, so 1.5x is no match. The tolerance grows with the
                // number: 0.0001 up to a size of 1, and 0.2 for 2000, as a float holds fewer
                // digits than the script may give.
                equal = ec == std::errc() && end == text.data() + text.size() &&
                        std::abs(v - want) <= 1e-4 * std::max(1.0, std::abs(want));
            }
        } else {
            const std::string v = PlayerPrefs::GetString(key);
            stored = "string " + Quoted(v);
            equal = what == "pref" && v == w[at + 2];
        }
        found = key + " holds " + stored;
        return equal;
    }

    if (what == "buttons-reachable") return ButtonsReachable(found);

    if (const DriveExpectation* x = DriveScript::FindExpectation(what)) {
        const std::vector<std::string> args(w.begin() + static_cast<std::ptrdiff_t>(at + 1), w.end());
        // An exception counts as a condition that does not hold, so expect fails with its text and
        // wait-for tries again next frame instead of the error leaving the frame loop.
        try {
            return x->check(args, found);
        } catch (const std::exception& ex) {
            found = std::string("the check threw: ") + ex.what();
            return false;
        }
    }

    std::string why;
    GameObject* g = FindTarget(w[at + 1], why);
    // A missing object fails the negative conditions too: inactive and off need the object to
    // exist. Under wait-for the lookup is repeated each frame, so an object created later is still
    // found.
    if (!g) {
        found = why;
        return false;
    }
    if (what == "active" || what == "inactive") {
        const bool active = g->activeInHierarchy();
        found = w[at + 1] + (active            ? " is active"
                             : g->activeSelf() ? " is inactive (a parent is inactive)"
                                               : " is inactive");
        return active == (what == "active");
    }
    if (what == "interactable" || what == "not-interactable") {
        auto* s = g->GetComponent<Selectable>();
        if (!s) {
            found = w[at + 1] + " is not a button or other widget";
            return false;
        }
        found = w[at + 1] + (s->interactable ? " is interactable" : " is not interactable");
        return s->interactable == (what == "interactable");
    }
    if (what == "on" || what == "off") {
        auto* t = g->GetComponent<Toggle>();
        if (!t) {
            found = w[at + 1] + " is not a toggle";
            return false;
        }
        found = w[at + 1] + (t->isOn() ? " is on" : " is off");
        return t->isOn() == (what == "on");
    }
    if (what == "text") {
        auto text = TextOf(*g);
        found = text ? "the text is " + Quoted(*text) : w[at + 1] + " has no text";
        return text && *text == w[at + 2];
    }
    if (what == "fill") {
        auto fill = FillOf(*g);
        found = fill ? "the fill is " + Number(*fill) : w[at + 1] + " has no image or slider";
        return fill && std::abs(*fill - values[at + 2]) <= 0.001;
    }
    found = "cannot check " + what;
    return false;
}

// Every button a player can see must be pressable where a player would press it: its rect inside
// the window's safe area (clear of a notch), and its centre reaching it rather than a widget drawn
// over it. What lies under the
// topmost full-window target (a dialog's shade, a screen's opaque backdrop) is put away on purpose
// and is not checked.
bool DriveModule::ButtonsReachable(std::string& found) {
    UIModule* ui = UIModule::Find();
    if (!ui) {
        found = "there is no UI";
        return false;
    }
    const UIRect window{{0.0f, 0.0f},
                        {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}};
    const UIRect safe = Canvas::ToScreen(Canvas::safeArea());
    constexpr float kSlack = 0.5f;  // pixels of rounding at the window's edge
    const auto inside = [&](const UIRect& r, const UIRect& area) {
        return r.min.x >= area.min.x - kSlack && r.min.y >= area.min.y - kSlack &&
               r.max.x <= area.max.x + kSlack && r.max.y <= area.max.y + kSlack;
    };
    std::size_t index = 0, shade = 0;  // shade: one past the last full-window target
    // The first pass finds the last graphic that takes the pointer and fills the window; the
    // second skips everything up to it. With a backdrop at 1, buttons at 2 to 4, a dialog's shade
    // at 5 and its button at 6, only number 6 is checked. This relies on both passes visiting the
    // same graphics from back to front. Without such a graphic shade stays 0 and nothing is
    // skipped.
    ui->ForEachGraphic([&](Graphic& g, const UIRect& r) {
        ++index;
        if (g.raycastTarget && r.min.x <= window.min.x + kSlack && r.min.y <= window.min.y + kSlack &&
            r.max.x >= window.max.x - kSlack && r.max.y >= window.max.y - kSlack)
            shade = index;
    });
    std::vector<std::string> faults;
    int checked = 0;
    index = 0;
    ui->ForEachGraphic([&](Graphic& g, const UIRect& r) {
        // Counts before any other test, to keep the numbering equal to the first pass.
        if (++index <= shade) return;
        auto* button = g.gameObject().GetComponent<Button>();
        if (!button || !button->IsInteractable() || !g.raycastTarget || r.width() <= 0.0f ||
            r.height() <= 0.0f)
            return;
        ++checked;
        const std::string path = PathOf(g.gameObject());
        // Each button reports one fault at most, the first that applies.
        if (!inside(r, window)) {
            faults.push_back(path + " reaches outside the window");
            return;
        }
        if (!inside(r, safe)) {
            faults.push_back(path + " reaches outside the safe area");
            return;
        }
        // Asks which widget would handle a press at the centre, not which graphic is on top; the
        // top graphic is looked up just to name it in the fault.
        if (ui->HandlerAt(r.centre()) != button) {
            Graphic* top = ui->RaycastAt(r.centre());
            faults.push_back(path + " is covered by " +
                             (top ? PathOf(top->gameObject()) : std::string("nothing")));
        }
    });
    // Having no button to check also passes, with a count of 0.
    if (faults.empty()) {
        found = std::to_string(checked) + " buttons are reachable";
        return true;
    }
    found.clear();
    for (const std::string& f : faults) found += (found.empty() ? "" : "; ") + f;
    return false;
}

// Tests once, without waiting. Success moves on within the frame, so several expects in a row look
// at the same state.
DriveModule::Result DriveModule::Expect(const DriveCommand& cmd) {
    std::string found;
    return Holds(cmd.words, cmd.values, 1, found) ? Result::Next : Fail(cmd, found);
}

void DriveModule::Dump() {
    Engine* e = Engine::Current();
    if (!e) return;
    print("scene " + e->activeScene().name());
    // A std::function, because a lambda held in an auto variable cannot call itself by name.
    std::function<void(const GameObject&)> visit = [&](const GameObject& g) {
        if (g.destroying()) return;
        std::string line = PathOf(g) + (g.activeInHierarchy() ? " active" : " inactive");
        if (auto* t = g.GetComponent<Text>()) line += " text=" + Quoted(t->text);
        if (auto* f = g.GetComponent<InputField>()) line += " text=" + Quoted(f->text());
        // Images without a fill method are left out, as their fill amount does not affect what is
        // shown.
        if (auto* i = g.GetComponent<Image>(); i && i->fillMethod != Image::FillMethod::None)
            line += " fill=" + Number(i->fillAmount());
        if (auto* s = g.GetComponent<Slider>()) line += " value=" + Number(s->value());
        print(line);
        for (const auto& c : g.children()) visit(*c);
    };
    // The active scene comes first, then the objects that survive scene changes, told apart by
    // PathOf's prefix.
    for (Scene* s : {&e->activeScene(), &e->survivors()})
        for (const auto& root : s->roots()) visit(*root);
}

}  // namespace ks
