#pragma once

#include <coroutine>

#include "engine/async/SuspendedFrame.h"

namespace engine {

namespace detail {
// Queues a frame for the next frame's Continuations phase (through the dispatcher when called off the
// main thread, which may cost one more frame).
void ResumeNextFrame(SuspendedFrame frame);
}  // namespace detail

// `co_await NextFrame();` continues in the next frame's Continuations phase, on the main thread.
class NextFrameAwaiter {
  public:
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        static_assert(detail::EnginePromise<P>,
                      "Only engine coroutines (engine::Task) can co_await NextFrame()");
        detail::ResumeNextFrame(detail::SuspendedFrame(handle));
    }
    void await_resume() const noexcept {}
};

inline NextFrameAwaiter NextFrame() {
    return {};
}
// One resumption through the frame loop: the same as NextFrame().
inline NextFrameAwaiter Yield() {
    return {};
}

}  // namespace engine
