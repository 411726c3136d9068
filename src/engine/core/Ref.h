// A weak handle to an object or component: it tells whether its target is still alive and gives
// nothing once the target has been destroyed. Every "live instance" field of the game is one.
#pragma once

#include "engine/core/Object.h"

#include <memory>

namespace ks {

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            life_ = static_cast<const Object*>(target)->life_;
            target_ = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    bool alive() const { return life_ && *life_ != nullptr; }
    explicit operator bool() const { return alive(); }
    T* get() const { return alive() ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    void reset() {
        life_.reset();
        target_ = nullptr;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    std::shared_ptr<Object*> life_;
    T* target_ = nullptr;
};

}  // namespace ks
