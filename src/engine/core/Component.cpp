/*
 * Passes a component's requests on to the current engine, which holds the sequences, delayed calls
 * and live slots. The checks made here decide whether a request goes through, and the engine then
 * runs the hooks and keeps the counts. With no current engine, requests are dropped, though
 * SetEnabled still records its flag.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ks {

// A component never awoken, or already torn down, has the largest size_t as its slot and fails the
// bounds check.
Component::~Component() {
    // Normally torn down by the engine first; this covers objects freed without it.
    if (Engine* e = Engine::Current(); e && slot_ < e->live_.size() && e->live_[slot_] == this)
        e->Vacate(slot_);
}

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy() && owner_->isLive() && !destroying();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine* e = Engine::Current();
    // Before Awake only the flag matters: the engine reads it when it wakes the component.
    if (!e || !awoken_) return;
    if (enabled && isActiveAndEnabled())
        e->Enable(*this);
    else if (!enabled)
        e->Disable(*this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    Engine* e = Engine::Current();
    if (!e || destroying() || !owner_->activeInHierarchy() || !owner_->isLive()) {
        Log::Error("A sequence cannot start on '{}': its object is not active.", owner_->path());
        return {};
    }
    return e->StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(const SequenceHandle& handle) {
    auto s = handle.lock();
    // The owner check keeps one component from stopping another's sequence.
    if (s && s->owner == this)
        if (Engine* e = Engine::Current()) e->Stop(*s);
}

void Component::StopAllSequences() {
    if (Engine* e = Engine::Current()) e->StopSequencesOf(*this);
}

void Component::Invoke(std::function<void()> fn, float seconds, std::string name) {
    // With 0 seconds, a call made in Update fires later that same frame; one made inside a delayed
    // call waits for the next frame.
    if (Engine* e = Engine::Current()) e->AddInvoke(*this, std::move(fn), seconds, std::move(name));
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::Current()) e->CancelInvokes(*this, nullptr);
}

void Component::CancelInvoke(const std::string& name) {
    if (Engine* e = Engine::Current()) e->CancelInvokes(*this, &name);
}

bool Component::IsInvoking(const std::string& name) const {
    Engine* e = Engine::Current();
    // An empty name becomes null and matches any pending call, whereas CancelInvoke with an empty
    // name cancels only unnamed ones.
    return e && e->IsInvoking(*this, name.empty() ? nullptr : &name);
}

}  // namespace ks
