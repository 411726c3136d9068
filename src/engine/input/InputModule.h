// Turns SDL events into this frame's Input state. The window backend hands every SDL_Event to
// HandleEvent, which only queues it; BeginFrame applies the queue, so input changes at one point
// of the frame. Tests and the drive script inject through the same queue, exactly as a player.
//
// Add it before the UI module (the UI reads what this applies) and after the drive module (whose
// clicks must land in the frame that sends them).
#pragma once

#include <SDL_events.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/input/Input.h"

namespace ks {

class InputModule : public EngineModule {
  public:
    InputModule();
    ~InputModule() override;

    // Queues an event from the platform for the next BeginFrame. Unrelated events are ignored.
    void HandleEvent(const SDL_Event& event);

    // Injection, for tests and the drive script. Positions are drawable pixels, origin top-left.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void MovePointer(glm::vec2 position);
    void PressPointer(glm::vec2 position);
    void ReleasePointer(glm::vec2 position);
    void TypeText(std::string_view utf8);

    void BeginFrame() override;

    // Ask the platform for text entry (the on-screen keyboard on a phone); no-ops without video.
    static void StartTextInput();
    static void StopTextInput();

    std::size_t queuedCount() const { return queue_.size(); }

    // Adds the game-controller mappings of `file` (SDL's gamecontrollerdb.txt format), for pads SDL
    // does not know. Returns how many were added: 0, silently, when there is no such file; lines
    // SDL cannot read are skipped. Called with the config folder's gamecontrollerdb.txt before
    // gamepads start, so a pad already plugged in is seen through its mapping.
    static int LoadControllerMappings(const std::filesystem::path& file);

  private:
    void Apply(const SDL_Event& e, const glm::vec2* precise);
    void ApplyFinger(const SDL_TouchFingerEvent& f, Uint32 type);
    Input::Pad& PadFor(int instanceId);
    void UpdateMouseTouch();
    void UpdateAcceleration();
    void StartGamepads();

    // Injected pointer events keep their exact position, which SDL's integer fields would round.
    struct Queued {
        SDL_Event event;
        bool precise = false;
        glm::vec2 position{0.0f};
    };
    std::vector<Queued> queue_;
    bool gamepadsTried_ = false;
    int framesBegun_ = 0;           // until the pads are started
    bool gamepadsStarted_ = false;  // we started SDL's controller subsystem, so we stop it
    // The mouse as touch 0: what it did since the last frame.
    bool mouseTouch_ = false;
    bool mouseReleasedInFrame_ = false;
    bool mouseEndPending_ = false;
    glm::vec2 lastPointer_{0.0f};
    struct Finger {
        SDL_FingerID sdlId;
        int fingerId;
    };
    std::vector<Finger> fingers_;
    std::vector<int> endedTouches_;       // finger ids to drop at the next frame
    std::vector<int> pendingFingerEnds_;  // lifted in the frame they began: Ended next frame
};

}  // namespace ks
