// The engine loop: runs frames over the loaded scenes, owns the scene registry, the timed
// sequences and delayed calls, and the engine modules.
//
// One frame: input (modules) → pending Starts → fixed steps (FixedUpdate, physics) → Update →
// LateUpdate → timed sequences → delayed calls → end of frame (destroys, scene change, then the
// modules' EndFrame: the preference commit, the UI layout, ...) → render.
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ks {

// A scene change that completes over later frames while the current scene keeps running.
class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }  // 0 to 1

  private:
    friend class Engine;
    bool done_ = false;
    float progress_ = 0.0f;
};

class Engine {
  public:
    using SceneBuilder = std::function<void(Scene&)>;

    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine that is running (the last one made); null when there is none.
    static Engine* Current();

    // One frame of `dt` seconds; a manual clock is moved on by dt first.
    void Step(double dt);
    // Frames of `frameTime` until `seconds` of game-loop time have passed (or Quit was asked).
    void RunFor(double seconds, double frameTime = 1.0 / 60.0);
    // One frame of `unscaledDt` seconds read from the clock by the caller.
    void Frame(double unscaledDt);

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // True from the end of a frame that switched scenes until the next frame begins. Nothing of
    // the new scene has started or updated yet (cameras are where the builder put them, the HUD
    // shows no values), so that frame is not drawn: the screen keeps the last picture.
    bool sceneSwitchedThisFrame() const;
    Clock& clock() { return *clock_; }

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
    std::vector<std::string> sceneNames() const {
        std::vector<std::string> names;
        for (const auto& [name, builder] : builders_) names.push_back(name);
        return names;
    }
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    // Replaces the active scene at the end of this frame.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Builds the scene at the end of this frame (of the next one, asked between frames; progress 0.9)
    // and replaces the active scene at the end of the second frame after that (progress 1, done), so
    // the frame in between is drawn showing 0.9. The current scene keeps running meanwhile.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Scene& activeScene() { return *active_; }
    // The scene of objects kept across scene changes ("DontDestroyOnLoad").
    Scene& survivors() { return survivors_; }

    template <typename T, typename... Args>
    T& AddModule(Args&&... args) {
        modules_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T&>(*modules_.back());
    }
    template <typename T>
    T* GetModule() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    std::size_t runningSequenceCount() const;

    // Whether anyone sees the frames: a module presents them (the window's renderer). Off headless
    // and in tests, where the work only a picture needs (a camera keeping clear of scenery, a
    // model's far levels of detail) is left undone; what the game computes stays the same.
    bool watched() const;

  private:
    friend class Object;
    friend class GameObject;
    friend class Component;

    struct SceneRequest {
        std::string name;
        std::shared_ptr<AsyncOperation> op;  // null for LoadScene
        std::unique_ptr<Scene> built;
        std::uint64_t builtFrame = 0;
    };
    struct Invocation {
        Component* owner;
        double until;
        std::function<void()> fn;
        std::string name;
        bool cancelled = false;
    };

    // Lifecycle, called by GameObject and Component.
    void Wake(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void Activated(const std::vector<GameObject*>& objects);
    void Deactivated(const std::vector<GameObject*>& objects);
    void Attached(Component& c);
    void QueueDestroy(Object& o);
    void TearDown(Component& c);
    void TearDown(GameObject& g);

    SequenceHandle StartSequence(Component& owner, Sequence sequence);
    void Stop(SequenceState& s);
    void StopSequencesOf(Component& owner);
    void Resume(const std::shared_ptr<SequenceState>& s);
    void AddInvoke(Component& owner, std::function<void()> fn, double seconds, std::string name);
    void CancelInvokes(const Component& owner, const std::string* name);
    bool IsInvoking(const Component& owner, const std::string* name) const;

    void RunStarts();
    void RunSequences();
    void RunInvokes();
    void EndOfFrame();
    void ProcessDestroys();
    void ProcessSceneRequests();
    std::unique_ptr<Scene> Build(const std::string& name);
    void Switch(std::unique_ptr<Scene> next);
    void Unload(Scene& scene);
    void Compact();
    template <typename Fn>
    void ForEachModule(Fn&& fn);

    std::unique_ptr<Clock> clock_;
    double startTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    bool quitRequested_ = false;
    std::uint64_t switchedFrame_ = 0;  // Time::frameCount of the last switch; 0 for none
    Engine* previous_ = nullptr;

    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::map<std::string, SceneBuilder> builders_;
    std::vector<std::string> buildList_;
    std::vector<SceneRequest> sceneRequests_;
    Scene survivors_{"DontDestroyOnLoad", -1};
    std::unique_ptr<Scene> active_;

    std::vector<Component*> live_;  // awoken components in wake order; null slots until compacted
    // For FixedUpdate, Update and LateUpdate, the live slots (ascending) of the components with
    // that hook of their own, so a frame's passes walk only those, in wake order, and never the
    // many without (a course's renderers and colliders).
    std::vector<std::size_t> ticking_[3];
    void Vacate(std::size_t slot);
    bool liveHasHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::shared_ptr<SequenceState>> sequences_;
    std::vector<Invocation> invokes_;
};

}  // namespace ks
