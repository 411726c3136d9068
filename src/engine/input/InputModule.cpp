// Applies queued SDL events to the Input state at the start of each frame.
#include "engine/input/InputModule.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"

namespace ks {
namespace {

// Input arrives by two routes, platform events and injected ones, and both end in one queue that
// is applied in order when the frame begins. That step first clears what lasted a single frame and
// ages the touches, then applies the events, and last derives the mouse's touch and the tilt from
// the result. Held flags, positions and axes carry over between frames, while down and up flags
// last for one. Touches need extra lists because each ending must stay visible for a frame before
// the touch is dropped.
constexpr float kStickDeadZone = 0.15f;

// Mouse events come in window units while the game works in drawable pixels: at a dpiScale of 2, a
// click at (100, 50) becomes (200, 100).
glm::vec2 FromWindow(int x, int y) {
    return {static_cast<float>(x) * Screen::dpiScale, static_cast<float>(y) * Screen::dpiScale};
}

// The reverse of FromWindow, with rounding: at a dpiScale of 2, x = 101 is stored as 51 and would
// read back as 102, which is why the callers queue the exact position as well. Any type other than
// motion is filled in as a left-button event.
SDL_Event PointerEventAt(Uint32 type, glm::vec2 position) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(std::lround(position.x / Screen::dpiScale));
    const int y = static_cast<int>(std::lround(position.y / Screen::dpiScale));
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

}  // namespace

// The state is static and outlives the module, so it is blanked here; otherwise keys or touches
// left by an earlier module would still count as held.
InputModule::InputModule() {
    Input::state_ = Input::State{};
}

// The controller handles are kept only in the pad list, so they must be closed before the state is
// reset, and before the subsystem they belong to is shut down.
InputModule::~InputModule() {
    for (auto& pad : Input::state_.pads)
        if (pad.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    Input::state_ = Input::State{};
    if (gamepadsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputModule::StartGamepads() {
    // Set before any of the checks, so the attempt is made once whether or not it succeeds.
    gamepadsTried_ = true;
    // Only where a window runs SDL: headless runs and tests never touch devices. Starting the
    // subsystem reads SDL_GAMECONTROLLERCONFIG and reports every pad already plugged in as a
    // device-added event, which opens it like one plugged in later.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    LoadControllerMappings(Paths::ConfigDir() / "gamecontrollerdb.txt");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        gamepadsStarted_ = true;
    else
        SDL_ClearError();  // no gamepads then; keyboard and touch still work
}

int InputModule::LoadControllerMappings(const std::filesystem::path& file) {
    // With an error code the check returns false for a path it cannot examine, where the plain
    // overload would throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return 0;
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (added < 0) {
        Log::Warn("Could not read the game-controller mappings in {}: {}", file.string(), SDL_GetError());
        SDL_ClearError();
        return 0;
    }
    Log::Info("Read {} game-controller mapping{} from {}", added, added == 1 ? "" : "s", file.string());
    return added;
}

void InputModule::HandleEvent(const SDL_Event& event) {
    // These types mirror the cases in Apply. A new kind of event has to be added in both places,
    // or it is dropped here or ignored there.
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The event is copied whole, and precise stays false, so Apply converts its integer
            // window coordinates itself.
            queue_.push_back({event});
            break;
        default:
            break;
    }
}

// Fills in both the key code and the scancode, as a real event does; Apply prefers the scancode.
// The key stays held across frames until ReleaseKey, and pressing it again before that changes
// nothing.
void InputModule::PressKey(KeyCode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SdlFromKeyCode(key);
    e.key.keysym.scancode = ScancodeFromKeyCode(key);
    queue_.push_back({e});
}

// Releasing a key that is not held has no effect, because Apply raises keyUp only for a held one.
void InputModule::ReleaseKey(KeyCode key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = SdlFromKeyCode(key);
    e.key.keysym.scancode = ScancodeFromKeyCode(key);
    queue_.push_back({e});
}

void InputModule::MovePointer(glm::vec2 position) {
    queue_.push_back({PointerEventAt(SDL_MOUSEMOTION, position), true, position});
}
// The move goes first, so the UI sees the pointer arrive before the button goes down. The zeroed
// event does not carry SDL's touch-mouse id, so an injected press also creates touch 0, like a
// real mouse.
void InputModule::PressPointer(glm::vec2 position) {
    queue_.push_back({PointerEventAt(SDL_MOUSEMOTION, position), true, position});
    queue_.push_back({PointerEventAt(SDL_MOUSEBUTTONDOWN, position), true, position});
}
// Queues a move to the release point and then the button going up, so a drag that jumps straight
// to its end still reports that position before the Up.
void InputModule::ReleasePointer(glm::vec2 position) {
    queue_.push_back({PointerEventAt(SDL_MOUSEMOTION, position), true, position});
    queue_.push_back({PointerEventAt(SDL_MOUSEBUTTONUP, position), true, position});
}

void InputModule::TypeText(std::string_view utf8) {
    // SDL carries at most 31 bytes per event; split on code point boundaries.
    constexpr std::size_t kMax = sizeof(SDL_TextInputEvent::text) - 1;
    while (!utf8.empty()) {
        // Take as much as fits, then step back while the next piece would start on a continuation
        // byte. Eleven three-byte characters make 33 bytes: n starts at 31, byte 31 is in the
        // middle of a character, so n drops to 30 and the last character goes in a second event.
        std::size_t n = std::min(kMax, utf8.size());
        while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, utf8.data(), n);
        e.text.text[n] = '\0';
        queue_.push_back({e});
        utf8.remove_prefix(n);
    }
}

void InputModule::StartTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void InputModule::StopTextInput() {
    // Desktop SDL keeps text input on from the start; stopping it there would lose typed letters
    // in a field focused next, so only phones (where it hides the keyboard) stop it.
#ifdef __ANDROID__
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
#endif
}

// The order of the steps matters: old flags go before events set new ones, touches are aged before
// events move them, and the derived values come last. The frame counter is 0 on the first call and
// 1 on the second, which starts the gamepads; after that gamepadsTried_ skips the test.
void InputModule::BeginFrame() {
    // From the second frame: scanning for pads need not hold up the first picture, and a pad
    // already plugged in is reported then as if just plugged in.
    if (!gamepadsTried_ && framesBegun_++ > 0) StartGamepads();
    auto& s = Input::state_;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.keyRepeat.fill(false);
    s.anyKeyDown = false;
    s.pointerDown = s.pointerUp = false;
    s.pointerEvents.clear();
    s.text.clear();
    for (auto& pad : s.pads) {
        pad.down.fill(false);
        pad.up.fill(false);
    }
    // Touches that ended last frame go; the rest stand still until an event says otherwise.
    std::erase_if(s.touches, [this](const Touch& t) {
        return std::find(endedTouches_.begin(), endedTouches_.end(), t.fingerId) != endedTouches_.end();
    });
    // Emptied after the erase above has used it and before the loop below refills it for the next
    // frame.
    endedTouches_.clear();
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
        if (std::find(pendingFingerEnds_.begin(), pendingFingerEnds_.end(), t.fingerId) !=
            pendingFingerEnds_.end()) {
            // This finger was lifted in the frame it began, so Began has been shown; it now shows
            // Ended for one frame and is dropped at the next.
            t.phase = TouchPhase::Ended;
            endedTouches_.push_back(t.fingerId);
        }
    }
    pendingFingerEnds_.clear();
    // Taken before the events are applied, so the mouse's touch can measure how far the pointer
    // moved over the whole frame.
    lastPointer_ = s.pointer;
    mouseReleasedInFrame_ = false;

    // The loop walks a local list, so anything queued meanwhile would wait for the next frame. The
    // clear is needed because a moved-from vector is not guaranteed to be empty.
    auto queue = std::move(queue_);
    queue_.clear();
    for (const Queued& q : queue) Apply(q.event, q.precise ? &q.position : nullptr);

    UpdateMouseTouch();
    UpdateAcceleration();
}

// Down and up flags are raised only when the held state really changes, so a repeated press or a
// stray release does nothing. A null precise means the position comes from the event's own window
// coordinates.
void InputModule::Apply(const SDL_Event& e, const glm::vec2* precise) {
    auto& s = Input::state_;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // By position (the scancode); an event that carries only a key code is read by that.
            const SDL_Keysym& k = e.key.keysym;
            const auto i = static_cast<std::size_t>(
                k.scancode != SDL_SCANCODE_UNKNOWN ? KeyCodeFromScancode(k.scancode) : KeyCodeFromSdl(k.sym));
            // Index 0 is KeyCode::None, which every key without a mapping turns into, so unknown
            // keys stop here and do not set anyKeyDown.
            if (i == 0 || i >= Input::kKeys) break;
            if (e.type == SDL_KEYDOWN) {
                if (e.key.repeat) {
                    s.keyRepeat[i] = true;
                } else if (!s.keyHeld[i]) {
                    s.keyDown[i] = s.keyHeld[i] = true;
                    s.anyKeyDown = true;
                }
            } else if (s.keyHeld[i]) {
                // keyDown is left alone, so a key pressed and released within one frame reads as
                // both down and up, but not held.
                s.keyHeld[i] = false;
                s.keyUp[i] = true;
            }
            break;
        }
        case SDL_TEXTINPUT:
            // Appended rather than assigned, since several text events can arrive in one frame, as
            // when TypeText splits a long string.
            s.text += e.text.text;
            break;
        case SDL_MOUSEMOTION:
            s.pointer = precise ? *precise : FromWindow(e.motion.x, e.motion.y);
            s.pointerEvents.push_back({PointerEvent::Kind::Move, s.pointer});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            s.pointer = precise ? *precise : FromWindow(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN && !s.pointerHeld) {
                s.pointerHeld = s.pointerDown = true;
                s.pointerEvents.push_back({PointerEvent::Kind::Down, s.pointer});
                // Touches come from the fingers themselves, not from SDL's copy of them as a mouse.
                if (e.button.which != SDL_TOUCH_MOUSEID && !mouseTouch_) {
                    mouseTouch_ = true;
                    s.touches.push_back({0, s.pointer, {0.0f, 0.0f}, TouchPhase::Began});
                    lastPointer_ = s.pointer;
                }
            } else if (e.type == SDL_MOUSEBUTTONUP && s.pointerHeld) {
                s.pointerHeld = false;
                s.pointerUp = true;
                s.pointerEvents.push_back({PointerEvent::Kind::Up, s.pointer});
                // Only noted here; UpdateMouseTouch decides whether the touch ends in this frame
                // or the next.
                if (mouseTouch_) mouseReleasedInFrame_ = true;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            ApplyFinger(e.tfinger, e.type);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
                // In an added event `which` is a device index, but later events carry the instance
                // id, so the id is looked up and the pad is stored under it.
                if (SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which)) {
                    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
                    Input::Pad& pad = PadFor(id);
                    if (pad.controller && pad.controller != gc)
                        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
                    pad.controller = gc;
                    const char* name = SDL_GameControllerName(gc);
                    Log::Info("Gamepad connected: {}", name ? name : "unnamed");
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(s.pads.begin(), s.pads.end(),
                                   [&](const Input::Pad& p) { return p.instanceId == e.cdevice.which; });
            if (it != s.pads.end()) {
                if (it->controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
                // Later pads move down one place, so the pad the game knew as number 1 becomes
                // number 0.
                s.pads.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto a = static_cast<std::size_t>(e.caxis.axis);
            // SDL's range is -32768 to 32767, so dividing by 32767 gives slightly less than -1 at
            // the far end; the max brings that back to -1.
            if (a < Input::kAxes)
                PadFor(e.caxis.which).axes[a] = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto b = static_cast<std::size_t>(e.cbutton.button);
            if (b >= Input::kButtons) break;
            Input::Pad& pad = PadFor(e.cbutton.which);
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down && !pad.held[b]) pad.down[b] = true;
            if (!down && pad.held[b]) pad.up[b] = true;
            // Updated last, because the two lines above compare the event with the previous held
            // state.
            pad.held[b] = down;
            break;
        }
        default:
            break;
    }
}

void InputModule::ApplyFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
    auto& s = Input::state_;
    // SDL reports finger positions as fractions of the window, so 0.5 on a screen 1080 wide
    // becomes pixel 540.
    const glm::vec2 pos{f.x * static_cast<float>(Screen::width), f.y * static_cast<float>(Screen::height)};
    auto known = std::find_if(fingers_.begin(), fingers_.end(),
                              [&](const Finger& k) { return k.sdlId == f.fingerId; });
    if (type == SDL_FINGERDOWN) {
        if (known != fingers_.end()) return;
        // The lowest free id from 1 up; 0 is the mouse's.
        int id = 1;
        // Checked against the visible touches, not fingers_, because a lifted finger leaves
        // fingers_ at once while its ended touch stays for the rest of the frame, and its id must
        // not be reused yet. With touches 1 and 3 present, the new one gets 2.
        while (std::any_of(s.touches.begin(), s.touches.end(),
                           [id](const Touch& t) { return t.fingerId == id; }))
            ++id;
        fingers_.push_back({f.fingerId, id});
        s.touches.push_back({id, pos, {0.0f, 0.0f}, TouchPhase::Began});
        return;
    }
    if (known == fingers_.end()) return;
    const int id = known->fingerId;
    auto touch =
        std::find_if(s.touches.begin(), s.touches.end(), [id](const Touch& t) { return t.fingerId == id; });
    if (touch == s.touches.end()) return;
    // Added up, since one frame can bring several motions: from 100 to 104 to 110 gives 4 + 6 =
    // 10. The position must be updated after this line.
    touch->deltaPosition += pos - touch->position;
    touch->position = pos;
    if (type == SDL_FINGERMOTION) {
        // A touch that starts and moves in the same frame keeps Began, so the game does not miss
        // its start.
        if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
    } else {
        fingers_.erase(known);
        // A touch that began this frame shows Began now and Ended on the next.
        if (touch->phase == TouchPhase::Began) {
            pendingFingerEnds_.push_back(id);
        } else {
            touch->phase = TouchPhase::Ended;
            endedTouches_.push_back(id);
        }
    }
}

// Runs after the events, so touch 0 follows the pointer's final position in the frame however many
// moves there were.
void InputModule::UpdateMouseTouch() {
    auto& s = Input::state_;
    auto touch =
        std::find_if(s.touches.begin(), s.touches.end(), [](const Touch& t) { return t.fingerId == 0; });
    if (!mouseTouch_ || touch == s.touches.end()) return;
    if (touch->phase != TouchPhase::Began) {
        touch->deltaPosition = s.pointer - lastPointer_;
        touch->position = s.pointer;
        touch->phase = touch->deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        // The end was either held over from the frame the touch began in or happened just now.
        // Listing id 0 as ended makes the next BeginFrame remove the touch.
        if (mouseEndPending_ || mouseReleasedInFrame_) {
            touch->phase = TouchPhase::Ended;
            mouseTouch_ = false;
            mouseEndPending_ = false;
            endedTouches_.push_back(0);
        }
    } else {
        touch->position = s.pointer;
        // Pressed and released in one frame: Began now, Ended next frame.
        if (mouseReleasedInFrame_) mouseEndPending_ = true;
    }
}

void InputModule::UpdateAcceleration() {
    auto& s = Input::state_;
    float x = 0.0f, y = 0.0f;
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) x -= 1.0f;
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) x += 1.0f;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) y += 1.0f;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) y -= 1.0f;
    if (!s.pads.empty()) {
        const float sx = s.pads[0].axes[0], sy = s.pads[0].axes[1];
        if (std::abs(sx) > kStickDeadZone) x = sx;
        if (std::abs(sy) > kStickDeadZone) y = -sy;  // stick y grows downwards
    }
    s.acceleration = {x, y, -1.0f};
}

// Finds the pad or creates it, so a button or axis event from a pad that was never opened still
// works. The reference is only good until the pad list next changes.
Input::Pad& InputModule::PadFor(int instanceId) {
    auto& pads = Input::state_.pads;
    for (auto& p : pads)
        if (p.instanceId == instanceId) return p;
    pads.push_back({});
    pads.back().instanceId = instanceId;
    return pads.back();
}

}  // namespace ks
