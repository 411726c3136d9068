// A list of listeners called in order. Listeners added or removed while the event fires take
// effect once it has finished, so a handler may safely change the list it was called from.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ks {

template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // Call a snapshot: changes made by a listener apply from the next Invoke on.
        auto snapshot = listeners_;
        for (auto& e : snapshot) e.fn(args...);
    }

  private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace ks
