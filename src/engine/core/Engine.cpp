#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ks {
namespace {

// Blocks of a quarter megabyte and more (pixels, samples, meshes, packing buffers, the driver's
// copies) are mapped on their own and go back to the system when freed. By default glibc raises
// that limit to the largest block freed so far, after which such blocks are carved from the heaps
// instead, and what a worker thread frees there stays in its arena: some 10 MB of a windowed
// race's peak. A fixed limit keeps them out of the heaps.
[[maybe_unused]] const bool bigBlocksMapped = [] {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Fixing that limit also fixes the heap's trim at its 128 KB default, and the software
    // renderer's few megabytes of working memory a frame were given back and faulted in again
    // every frame or two; with this much slack at the top they stay.
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
    return true;
}();

Engine* g_current = nullptr;

// Game code must never take the loop down: a throwing hook is logged and the frame goes on. A hook
// that throws every frame is written once a second at most, with the count of those not written,
// so the log neither floods nor hides how often it happened.
Log::Throttle g_hookFailures;

void HookFailed(const Component& c, const char* hook, const char* what) {
    // By component and hook: a message that changes every frame is still the same failure.
    const auto v = g_hookFailures.Allow(fmt::format("{}|{}", static_cast<const void*>(&c), hook),
                                        Time::realtimeSinceStartup);
    if (!v.write) return;
    const std::string again =
        v.heldBack > 0 ? fmt::format(" ({} more times since it was last logged)", v.heldBack) : "";
    if (*what)
        Log::Error("{} of a component on '{}' failed: {}{}", hook, c.gameObject().path(), what, again);
    else
        Log::Error("{} of a component on '{}' failed.{}", hook, c.gameObject().path(), again);
}

template <typename Fn>
void Guarded(const Component& c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        HookFailed(c, hook, e.what());
    } catch (...) {
        HookFailed(c, hook, "");
    }
}

// Objects in pre-order, the order hooks run in.
void PreOrder(GameObject& g, std::vector<GameObject*>& out, bool activeOnly) {
    if (activeOnly && !g.activeInHierarchy()) return;
    out.push_back(&g);
    for (auto& c : g.children()) PreOrder(*c, out, activeOnly);
}

}  // namespace

template <typename Fn>
void Engine::ForEachModule(Fn&& fn) {
    // By index: a hook may add a module (a component finding its module missing), which is then
    // called from the next hook on.
    for (std::size_t i = 0; i < modules_.size(); ++i) fn(*modules_[i]);
}

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    previous_ = g_current;
    g_current = this;
    Time::Reset();
    startTime_ = clock_->Now();
    active_ = std::make_unique<Scene>("Untitled", -1);
    active_->loaded_ = true;
    survivors_.loaded_ = true;
}

Engine::~Engine() {
    g_current = this;
    Unload(*active_);
    Unload(survivors_);
    modules_.clear();  // after the unloads, so a module's own teardown sees the last OnDestroys
    if (g_current == this) g_current = previous_;
}

Engine* Engine::Current() {
    return g_current;
}

// ---------------------------------------------------------------- the frame

void Engine::Step(double dt) {
    if (auto* manual = dynamic_cast<ManualClock*>(clock_.get())) manual->Advance(dt);
    Frame(dt);
}

void Engine::RunFor(double seconds, double frameTime) {
    double end = Time::unscaledTime + seconds - Time::kTolerance;
    while (Time::unscaledTime < end && !quitRequested_) Step(frameTime);
}

void Engine::Frame(double unscaledDt) {
    g_current = this;
    const double scaled = unscaledDt * Time::timeScale;
    Time::unscaledDeltaTime = static_cast<float>(unscaledDt);
    Time::deltaTime = static_cast<float>(scaled);
    Time::time += scaled;
    Time::unscaledTime += unscaledDt;
    Time::realtimeSinceStartup = clock_->Now() - startTime_;
    ++Time::frameCount;

    ForEachModule([&](EngineModule& m) { m.BeginFrame(); });
    RunStarts();

    fixedAccumulator_ += scaled;
    while (fixedAccumulator_ >= Time::fixedDeltaTime - Time::kTolerance) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        const std::vector<std::size_t>& slots = ticking_[0];
        const std::size_t n = slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = live_[slots[i]];
            if (c && c->started_ && c->enabled_ && !c->destroying() && c->owner_->activeInHierarchy_)
                Guarded(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
        ForEachModule([&](EngineModule& m) { m.FixedStep(Time::fixedDeltaTime); });
    }
    Time::deltaTime = static_cast<float>(scaled);

    for (auto hook : {&Component::Update, &Component::LateUpdate}) {
        const std::uint8_t tick = hook == &Component::Update ? Component::kUpdate : Component::kLateUpdate;
        const std::vector<std::size_t>& slots = ticking_[tick == Component::kUpdate ? 1 : 2];
        const std::size_t n = slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = live_[slots[i]];
            if (c && c->started_ && c->enabled_ && !c->destroying() && c->owner_->activeInHierarchy_)
                Guarded(*c, hook == &Component::Update ? "Update" : "LateUpdate",
                        [c, hook] { (c->*hook)(); });
        }
    }

    RunSequences();
    RunInvokes();
    EndOfFrame();
    ForEachModule([&](EngineModule& m) { m.Render(); });
}

bool Engine::watched() const {
    return std::any_of(modules_.begin(), modules_.end(), [](const auto& m) { return m->presents(); });
}

bool Engine::sceneSwitchedThisFrame() const {
    return switchedFrame_ != 0 && switchedFrame_ == Time::frameCount;
}

void Engine::RunStarts() {
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        Guarded(*c, "Start", [c] { c->Start(); });
    }
}

void Engine::EndOfFrame() {
    ProcessDestroys();
    ProcessSceneRequests();
    Compact();
    ForEachModule([&](EngineModule& m) { m.EndFrame(); });
}

// ---------------------------------------------------------------- lifecycle

void Engine::Wake(Component& c) {
    c.awoken_ = true;
    c.slot_ = live_.size();
    live_.push_back(&c);
    for (int h = 0; h < 3; ++h)
        if (c.ticks_ & (1 << h)) ticking_[h].push_back(c.slot_);
    Guarded(c, "Awake", [&c] { c.Awake(); });
}

void Engine::Enable(Component& c) {
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    Guarded(c, "OnEnable", [&c] { c.OnEnable(); });
    if (!c.started_) pendingStart_.emplace_back(c);
}

void Engine::Disable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::Attached(Component& c) {
    Wake(c);
    if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.destroying()) Enable(c);
}

void Engine::Activated(const std::vector<GameObject*>& objects) {
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (auto& ref : refs) {
        GameObject* g = ref.get();
        // A hook earlier in the list may have switched this one off again.
        if (!g || !g->activeInHierarchy_ || g->destroying()) continue;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroying()) continue;
            if (!c->awoken_) Wake(*c);
            if (c->enabled_ && g->activeInHierarchy_ && !c->destroying()) Enable(*c);
        }
    }
}

void Engine::Deactivated(const std::vector<GameObject*>& objects) {
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (auto& ref : refs) {
        GameObject* g = ref.get();
        if (!g || g->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            Disable(*c);
            StopSequencesOf(*c);
        }
    }
}

void Engine::QueueDestroy(Object& o) {
    // Everything below a destroyed object stops ticking now; it is freed at the end of the frame.
    std::vector<Object*> stack{&o};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        x->destroying_ = true;
        if (auto* g = dynamic_cast<GameObject*>(x)) {
            for (auto& c : g->components_) stack.push_back(c.get());
            for (auto& ch : g->children_) stack.push_back(ch.get());
        }
    }
    destroyQueue_.emplace_back(o);
}

void Engine::TearDown(Component& c) {
    if (c.tornDown_) return;
    c.tornDown_ = true;
    c.destroying_ = true;
    Disable(c);
    StopSequencesOf(c);
    CancelInvokes(c, nullptr);
    if (c.awoken_) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
    if (c.slot_ < live_.size() && live_[c.slot_] == &c) Vacate(c.slot_);
    c.slot_ = static_cast<std::size_t>(-1);
}

void Engine::TearDown(GameObject& g) {
    g.destroying_ = true;
    for (std::size_t i = 0; i < g.components_.size(); ++i) TearDown(*g.components_[i]);
    for (std::size_t i = 0; i < g.children_.size(); ++i) TearDown(*g.children_[i]);
}

void Engine::ProcessDestroys() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : batch) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                TearDown(*g);
                if (!ref.alive()) continue;
                if (GameObject* parent = g->parent_) {
                    auto& siblings = parent->children_;
                    std::erase_if(siblings, [g](auto& p) { return p.get() == g; });
                } else {
                    g->scene_->Take(*g);  // the returned owner frees it here
                }
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                TearDown(*c);
                if (!ref.alive()) continue;
                std::erase_if(c->owner_->components_, [c](auto& p) { return p.get() == c; });
            }
        }
    }
}

void Engine::Compact() {
    if (!liveHasHoles_) return;
    const std::vector<Component*> before = live_;
    std::size_t out = 0;
    for (std::size_t i = 0; i < live_.size(); ++i)
        if (Component* c = live_[i]) {
            c->slot_ = out;
            live_[out++] = c;
        }
    live_.resize(out);
    // Each hook's slots, renumbered: a component's new slot is the one it was just given.
    for (std::vector<std::size_t>& slots : ticking_) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (Component* c = before[slots[i]]) slots[kept++] = c->slot_;
        slots.resize(kept);
    }
    liveHasHoles_ = false;
}

void Engine::Vacate(std::size_t slot) {
    live_[slot] = nullptr;
    liveHasHoles_ = true;
}

// ---------------------------------------------------------------- sequences and delayed calls

SequenceHandle Engine::StartSequence(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    auto s = std::make_shared<SequenceState>();
    s->owner = &owner;
    s->root = std::move(sequence);
    s->root.handle().promise().state = s.get();
    s->leaf = s->root.handle();
    s->wait = {SequenceWait::Kind::Frame, 0.0, Time::frameCount, {}};
    ++owner.sequenceCount_;
    sequences_.push_back(s);
    Resume(s);
    return SequenceHandle(s);
}

void Engine::Resume(const std::shared_ptr<SequenceState>& s) {
    s->wait = {};
    s->running = true;
    s->leaf.resume();
    s->running = false;
    if (s->finished) {
        if (auto& err = s->root.handle().promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                Log::Error("A sequence on '{}' failed: {}", s->owner->gameObject().path(), e.what());
            } catch (...) {
                Log::Error("A sequence on '{}' failed.", s->owner->gameObject().path());
            }
        }
    }
    if (s->finished || s->stopRequested) Stop(*s);
}

void Engine::Stop(SequenceState& s) {
    if (s.running) {
        // Stopped from inside itself: it is destroyed once it reaches its next wait.
        s.stopRequested = true;
        return;
    }
    if (!s.root.valid()) return;
    s.stopRequested = true;
    s.finished = true;
    s.root = Sequence{};  // destroys the frames, innermost awaiters included
    if (s.owner) --s.owner->sequenceCount_;
}

void Engine::StopSequencesOf(Component& owner) {
    if (owner.sequenceCount_ == 0) return;
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        auto s = sequences_[i];
        if (s->owner == &owner && s->root.valid()) Stop(*s);
    }
}

void Engine::RunSequences() {
    const double scaled = Time::time + Time::kTolerance;
    const double real = Time::unscaledTime + Time::kTolerance;
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        std::shared_ptr<SequenceState> s = sequences_[i];
        if (!s->root.valid() || s->running) continue;
        bool ready = false;
        switch (s->wait.kind) {
            case SequenceWait::Kind::None:
                ready = true;
                break;
            case SequenceWait::Kind::Frame:
                ready = Time::frameCount > s->wait.frame;
                break;
            case SequenceWait::Kind::Scaled:
                ready = scaled >= s->wait.until;
                break;
            case SequenceWait::Kind::Realtime:
                ready = real >= s->wait.until;
                break;
            case SequenceWait::Kind::Until:
                ready = s->wait.condition();
                break;
        }
        if (ready) Resume(s);
    }
    std::erase_if(sequences_, [](auto& s) { return !s->root.valid(); });
}

std::size_t Engine::runningSequenceCount() const {
    return std::count_if(sequences_.begin(), sequences_.end(), [](auto& s) { return s->root.valid(); });
}

void Engine::AddInvoke(Component& owner, std::function<void()> fn, double seconds, std::string name) {
    invokes_.push_back({&owner, Time::time + seconds, std::move(fn), std::move(name)});
    ++owner.invokeCount_;
}

void Engine::CancelInvokes(const Component& owner, const std::string* name) {
    if (owner.invokeCount_ == 0) return;
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner == &owner && (!name || inv.name == *name)) {
            inv.cancelled = true;
            --inv.owner->invokeCount_;
        }
}

bool Engine::IsInvoking(const Component& owner, const std::string* name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner == &owner && (!name || inv.name == *name);
    });
}

void Engine::RunInvokes() {
    const double now = Time::time + Time::kTolerance;
    // Calls may add calls; those are appended and looked at from the next frame on.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || invokes_[i].until > now) continue;
        invokes_[i].cancelled = true;
        Component* owner = invokes_[i].owner;
        --owner->invokeCount_;
        auto fn = std::move(invokes_[i].fn);
        Guarded(*owner, "A delayed call", fn);
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '{}' is not registered; staying in '{}'.", name, active_->name());
        return;
    }
    sceneRequests_.push_back({name, nullptr, nullptr, 0});
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("There is no scene {} in the build list; staying in '{}'.", buildIndex, active_->name());
        return;
    }
    LoadScene(buildList_[buildIndex]);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        // The operation never completes, so a caller waiting on it stays where it is.
        Log::Error("Scene '{}' is not registered; staying in '{}'.", name, active_->name());
        return op;
    }
    sceneRequests_.push_back({name, op, nullptr, 0});
    return op;
}

std::unique_ptr<Scene> Engine::Build(const std::string& name) {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    int index = it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
    auto scene = std::make_unique<Scene>(name, index);
    builders_.at(name)(*scene);
    return scene;
}

void Engine::ProcessSceneRequests() {
    if (sceneRequests_.empty()) return;
    SceneRequest& r = sceneRequests_.front();
    if (!r.op) {
        auto next = Build(r.name);
        sceneRequests_.erase(sceneRequests_.begin());
        Switch(std::move(next));
        return;
    }
    // Asynchronous: build at the end of the frame of the request (progress 0.9), then hold the built
    // scene back for a frame. The caller sees 0.9 during the next frame, and that frame is drawn; the
    // switch, the slow part (the old scene torn down, every new component woken), comes at the end of
    // the frame after, with that picture of a nearly full bar on the screen.
    if (!r.built) {
        r.built = Build(r.name);
        r.builtFrame = Time::frameCount;
        r.op->progress_ = 0.9f;
    } else if (Time::frameCount - r.builtFrame >= 2) {
        auto next = std::move(r.built);
        auto op = r.op;
        sceneRequests_.erase(sceneRequests_.begin());
        Switch(std::move(next));
        op->progress_ = 1.0f;
        op->done_ = true;
    }
}

void Engine::Unload(Scene& scene) {
    ForEachModule([&](EngineModule& m) { m.SceneUnloading(scene); });
    for (std::size_t i = 0; i < scene.roots_.size(); ++i) TearDown(*scene.roots_[i]);
    scene.loaded_ = false;
    ProcessDestroys();
    scene.roots_.clear();
    Compact();
}

void Engine::Switch(std::unique_ptr<Scene> next) {
    Unload(*active_);
    active_ = std::move(next);
    active_->loaded_ = true;
    switchedFrame_ = Time::frameCount;
    ForEachModule([&](EngineModule& m) { m.SceneLoaded(*active_); });
    std::vector<GameObject*> objects;
    for (std::size_t i = 0; i < active_->roots_.size(); ++i) PreOrder(*active_->roots_[i], objects, true);
    Activated(objects);
    Log::Info("Scene '{}' loaded.", active_->name());
}

}  // namespace ks
