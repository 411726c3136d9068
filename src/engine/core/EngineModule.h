// A piece of the engine that hooks into the frame (input, physics, UI, audio, rendering, the
// preference commit). Modules are called in the order they were added, and destroyed in that
// order once the engine has unloaded every scene.
#pragma once

namespace ks {

class Scene;

class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame() {}                      // before anything else in the frame: read input
    virtual void FixedStep(float /*dt*/) {}           // after the components' FixedUpdate of each step
    virtual void EndFrame() {}                        // after destroys and scene changes
    virtual void Render() {}                          // last
    virtual void SceneLoaded(Scene& /*scene*/) {}     // the scene is live, before its Awakes
    virtual void SceneUnloading(Scene& /*scene*/) {}  // before its objects are torn down
    // Whether this module shows the frames to someone (the window's renderer).
    virtual bool presents() const { return false; }
};

}  // namespace ks
