// Timed sequences: C++20 coroutines that wait on game time, real time, frames or a condition.
//
//   Sequence Countdown() {
//       co_await WaitForSeconds{3};          // scaled time: stops while the game is paused
//       co_await WaitForSecondsRealtime{1};  // wall-clock game-loop time, ignores the time scale
//       co_await NextFrame{};
//       co_await WaitUntil{[&] { return ready; }};
//       co_await OtherSequence();            // runs it to the end, then carries on here
//   }
//
// A wait ends on the first frame whose clock has reached its end, within a tolerance far below
// one frame, so rounding never adds a frame: at 60 fps WaitForSeconds{0.2f} takes twelve frames.
// Note for g++ 12: build arguments outside the co_await (`auto s = Child("a", {1, 2}); co_await s;`)
// when they are string literals or braced lists.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace ks {

class Component;

// What a suspended sequence is waiting for.
struct SequenceWait {
    enum class Kind { None, Frame, Scaled, Realtime, Until };
    Kind kind = Kind::None;
    double until = 0.0;       // Scaled: Time::time; Realtime: Time::unscaledTime
    std::uint64_t frame = 0;  // Frame: resume on a later frame than this
    std::function<bool()> condition;
};

struct SequenceState;

class Sequence {
  public:
    struct promise_type {
        SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;  // the sequence awaiting this one, if any
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a sequence from another one runs it inside the caller's schedule.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The scheduler's record of one running top-level sequence.
struct SequenceState {
    Component* owner = nullptr;
    Sequence root;
    std::coroutine_handle<> leaf;  // the innermost suspended coroutine, resumed when the wait ends
    SequenceWait wait;
    bool running = false;  // inside resume(): stopping must wait until it suspends
    bool stopRequested = false;
    bool finished = false;
};

// A weak view of a running sequence, to stop it or ask whether it still runs.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceState> s) : state_(std::move(s)) {}
    bool running() const {
        auto s = state_.lock();
        return s && !s->finished && !s->stopRequested;
    }
    std::shared_ptr<SequenceState> lock() const { return state_.lock(); }

  private:
    std::weak_ptr<SequenceState> state_;
};

namespace detail {
// Records the wait on the sequence that is suspending and makes its coroutine the one to resume.
void Suspend(Sequence::Handle h, SequenceWait wait);
double ScaledNow();
double RealtimeNow();
std::uint64_t FrameNow();
}  // namespace detail

// Waits `seconds` of scaled game time (a time scale of 0 never ends it).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return seconds <= 0.0; }
    void await_suspend(Sequence::Handle h) const {
        detail::Suspend(h, {SequenceWait::Kind::Scaled, detail::ScaledNow() + seconds, 0, {}});
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled game-loop time.
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return seconds <= 0.0; }
    void await_suspend(Sequence::Handle h) const {
        detail::Suspend(h, {SequenceWait::Kind::Realtime, detail::RealtimeNow() + seconds, 0, {}});
    }
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        detail::Suspend(h, {SequenceWait::Kind::Frame, 0.0, detail::FrameNow(), {}});
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which the condition holds (at once if it already does).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::Handle h) const {
        detail::Suspend(h, {SequenceWait::Kind::Until, 0.0, 0, condition});
    }
    void await_resume() const noexcept {}
};

}  // namespace ks
