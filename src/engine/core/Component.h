// A behaviour attached to a GameObject. The game is a set of these, one class per behaviour.
//
// When each hook runs
// -------------------
// Awake       Once, when the component's object is first active in a loaded scene: at scene
//             load (every active object of the scene is awoken, in hierarchy order, before any
//             Start runs), when AddComponent is called on an object that is already active, or
//             when an inactive object is activated for the first time. A disabled component is
//             still awoken.
// OnEnable    Right after Awake if the component is enabled, and again each time it becomes
//             enabled and active in the hierarchy (SetEnabled(true), or the object or one of its
//             parents being activated).
// Start       Once, before the component's first Update, at the start of the next frame in
//             which it is enabled and active. A component added during a frame starts on the
//             next one. Start runs before that frame's physics steps.
// FixedUpdate Every physics step (0.02 s of scaled time) while started, enabled and active.
// Update      Every frame while started, enabled and active.
// LateUpdate  Every frame after every Update (cameras that follow what moved).
// OnTriggerEnter  When a body enters a trigger collider on the same object.
// OnDisable   When the component stops being enabled and active: SetEnabled(false),
//             SetActive(false) on its object or any parent (every affected component below
//             gets it), or just before OnDestroy.
// OnDestroy   Once, at the end of the frame in which it or its object was destroyed, if it was
//             ever awoken. After it returns every Ref to the component is dead.
//
// Destroying during an update: Destroy() only marks. The component (or the object with its
// children) gets no further FixedUpdate or Update calls, but stays readable until the end of the
// frame, where OnDisable and OnDestroy run and it is freed.
//
// Timed sequences (StartSequence) belong to the component: deactivating its object or
// destroying it stops them (their coroutine frames are destroyed). Disabling the component alone
// does not. Delayed calls (Invoke) run on scaled time until they fire, are cancelled, or the
// component is destroyed.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace ks {

class Collider;
class GameObject;
class Transform;

class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy of a loaded scene, and not being destroyed.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A named message sent to the object (GameObject::SendMessage); most components ignore it.
    virtual void OnMessage(const std::string& /*message*/) {}

    // Runs the sequence now up to its first wait; it resumes on later frames.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();

    // Calls fn once after `seconds` of scaled time. The name lets CancelInvoke pick it out.
    void Invoke(std::function<void()> fn, float seconds, std::string name = {});
    void CancelInvoke();  // every pending call of this component
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name = {}) const;

  private:
    friend class GameObject;
    friend class Engine;

    // The per-frame hooks a component class has its own of; the frame skips the others, which do
    // nothing. AddComponent<T> works them out from T.
    enum Tick : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    template <typename T>
    static constexpr std::uint8_t TicksOf() {
        using Hook = void (Component::*)();
        return (std::is_same_v<decltype(&T::FixedUpdate), Hook> ? 0 : kFixedUpdate) |
               (std::is_same_v<decltype(&T::Update), Hook> ? 0 : kUpdate) |
               (std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0 : kLateUpdate);
    }

    GameObject* owner_ = nullptr;
    std::uint8_t ticks_ = kFixedUpdate | kUpdate | kLateUpdate;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool tornDown_ = false;                            // OnDestroy has run
    bool enabledCalled_ = false;                       // OnEnable ran and OnDisable has not yet
    std::size_t slot_ = static_cast<std::size_t>(-1);  // index in the engine's list of awoken components
    int sequenceCount_ = 0;  // running sequences, so deactivation need not search when there are none
    int invokeCount_ = 0;
};

}  // namespace ks
