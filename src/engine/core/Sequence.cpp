/*
 * Links nested sequences: a child shares its parent's record, each wait stores the innermost
 * handle there, and the end of a sequence resumes its parent or marks the record finished.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Time.h"

namespace ks {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    // Set before the child starts, because its own waits find the record through its promise.
    handle_.promise().state = parent.promise().state;
    handle_.promise().continuation = parent;
    return handle_;
}

namespace detail {

void Suspend(Sequence::Handle h, SequenceWait wait) {
    SequenceState* s = h.promise().state;
    if (!s) return;
    s->leaf = h;
    s->wait = std::move(wait);
}

double ScaledNow() {
    return Time::time;
}
double RealtimeNow() {
    return Time::unscaledTime;
}
std::uint64_t FrameNow() {
    return Time::frameCount;
}

}  // namespace detail
}  // namespace ks
