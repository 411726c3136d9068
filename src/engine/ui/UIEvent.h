// A widget's event (a button's onClick, a slider's onValueChanged). Listeners wired by the scene
// builder are persistent; listeners added in code can be replaced with RemoveAllListeners +
// AddListener (a reused prompt's Yes button) without losing the scene's own.
#pragma once

#include "engine/core/Event.h"

namespace ks {

template <typename... Args>
class UIEvent {
  public:
    using Listener = typename Event<Args...>::Listener;
    using ListenerId = typename Event<Args...>::ListenerId;

    // For scene builders: stays for the life of the widget.
    void AddPersistentListener(Listener listener) { persistent_.AddListener(std::move(listener)); }
    ListenerId AddListener(Listener listener) { return runtime_.AddListener(std::move(listener)); }
    void RemoveListener(ListenerId id) { runtime_.RemoveListener(id); }
    // Removes only the listeners added in code.
    void RemoveAllListeners() { runtime_.RemoveAllListeners(); }

    std::size_t persistentListenerCount() const { return persistent_.listenerCount(); }
    std::size_t listenerCount() const { return runtime_.listenerCount(); }

    // Scene listeners first, then code listeners, each in the order added.
    void Invoke(Args... args) const {
        persistent_.Invoke(args...);
        runtime_.Invoke(args...);
    }

  private:
    Event<Args...> persistent_;
    Event<Args...> runtime_;
};

}  // namespace ks
