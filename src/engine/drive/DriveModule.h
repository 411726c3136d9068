// Runs a drive script inside the game loop, one step per frame in BeginFrame. Add it before the
// input module so the pointer and key events it sends are applied in the frame that sends them.
// Actions (click, key, type ...) end the script's turn so the frame can react before the next
// line; expectations and settings run on in the same frame. main() watches finished() and exits
// with exitCode(): 0 when the script ran to its end or quit, 2 when an expectation failed.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EngineModule.h"
#include "engine/drive/DriveScript.h"

namespace ks {

class GameObject;
class InputModule;

class DriveModule : public EngineModule {
  public:
    explicit DriveModule(DriveScript script);

    // The script starts once the first scene has loaded (or on the third frame if none is loaded),
    // so its first line already sees the scene main() asked for.
    void BeginFrame() override;
    void SceneLoaded(Scene&) override { sceneLoaded_ = true; }

    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }
    // The failure message ("script:7: expect text ...: found ..."), empty while all is well.
    const std::string& failure() const { return failure_; }

    // Where dump output and failure messages go; stdout and stderr by default.
    std::function<void(std::string_view)> print;
    std::function<void(std::string_view)> printError;

    // The object a TARGET names: a path from a scene root (with '/'; "DontDestroyOnLoad/..." for
    // survivors) or the one object of that name. Inactive objects are found too. On failure
    // returns null and says why in `why` (listing the candidates when the name is ambiguous).
    static GameObject* FindTarget(const std::string& target, std::string& why);

  private:
    enum class Result { Next, Yield, NextAfterFrame, Fail };

    Result Run(const DriveCommand& cmd);
    Result Wait(const DriveCommand& cmd);
    Result WaitFor(const DriveCommand& cmd);
    Result Expect(const DriveCommand& cmd);
    Result Press(const DriveCommand& cmd, glm::vec2 at);
    Result Fail(const DriveCommand& cmd, const std::string& what);
    void Finish(int code);
    std::optional<glm::vec2> ScreenPoint(const DriveCommand& cmd, const std::string& target,
                                         std::string& why);
    // Checks a condition for wait-for and expect; `found` says what was there instead.
    // `values` are the numbers the parser read from `words`.
    bool Holds(const std::vector<std::string>& words, const std::vector<double>& values, std::size_t at,
               std::string& found);
    bool ButtonsReachable(std::string& found);
    void Dump();

    DriveScript script_;
    std::size_t pc_ = 0;
    int phase_ = 0;  // progress through a multi-frame command
    double startedAt_ = 0.0;
    std::uint64_t frameTarget_ = 0;
    glm::vec2 point_{0.0f};
    bool finished_ = false;
    int exitCode_ = 0;
    std::string failure_;
    InputModule* input_ = nullptr;
    bool sceneLoaded_ = false;
    int framesBeforeStart_ = 0;
};

}  // namespace ks
