#pragma once

#include <coroutine>

#include "engine/async/SuspendedFrame.h"

namespace engine {

class ThreadPool;

namespace detail {
void ResumeOnPool(ThreadPool& pool, SuspendedFrame frame);
void ResumeOnMainThread(SuspendedFrame frame);
bool IsOnMainThread();
}  // namespace detail

// `co_await SwitchToThreadPool();` continues on a worker of the pool (the shared one by default). Work
// there must not touch scene objects; a bound coroutine is checked against its owner again when it comes
// back to the main thread.
class SwitchToThreadPoolAwaiter {
  public:
    explicit SwitchToThreadPoolAwaiter(ThreadPool& pool) : _pool(pool) {}
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        static_assert(detail::EnginePromise<P>, "Only engine coroutines (engine::Task) can switch threads");
        detail::ResumeOnPool(_pool, detail::SuspendedFrame(handle));
    }
    void await_resume() const noexcept {}

  private:
    ThreadPool& _pool;
};

// `co_await SwitchToMainThread();` continues on the main thread: at once when already there, else in the
// Continuations phase of the frame that drains the dispatcher next.
class SwitchToMainThreadAwaiter {
  public:
    bool await_ready() const { return detail::IsOnMainThread(); }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        static_assert(detail::EnginePromise<P>, "Only engine coroutines (engine::Task) can switch threads");
        detail::ResumeOnMainThread(detail::SuspendedFrame(handle));
    }
    void await_resume() const noexcept {}
};

SwitchToThreadPoolAwaiter SwitchToThreadPool();
SwitchToThreadPoolAwaiter SwitchToThreadPool(ThreadPool& pool);
inline SwitchToMainThreadAwaiter SwitchToMainThread() {
    return {};
}

}  // namespace engine
