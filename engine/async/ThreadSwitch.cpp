/*
 * Hands a suspended coroutine to a pool or to the main thread's dispatcher, wrapped as a callback
 * that resumes it there. The frame moves along with the callback, so the coroutine may already be
 * running elsewhere before these calls return.
 */
#include "engine/async/ThreadSwitch.h"

#include <stdexcept>

#include "engine/async/ThreadPool.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace detail {

void ResumeOnPool(ThreadPool& pool, SuspendedFrame frame) {
    // The answer is ignored: a stopping pool destroys the callback, and the coroutine is dropped
    // with it.
    pool.Post(ResumeCallback(std::move(frame)));
}

void ResumeOnMainThread(SuspendedFrame frame) {
    const auto dispatcher = CurrentDispatcher();
    if (dispatcher == nullptr) {
        // The error goes back into the coroutine, which must therefore stay alive.
        frame.Forget();
        throw std::logic_error("SwitchToMainThread() needs a runtime");
    }
    dispatcher->Post(ResumeCallback(std::move(frame)));
}

bool IsOnMainThread() {
    const std::thread::id main = Runtime::CurrentMainThread();
    // A default id here means there is no main thread to compare with.
    if (main == std::thread::id()) {
        throw std::logic_error("No engine runtime exists: make an engine::Runtime first");
    }
    return main == std::this_thread::get_id();
}

}  // namespace detail

SwitchToThreadPoolAwaiter SwitchToThreadPool() {
    return SwitchToThreadPoolAwaiter(ThreadPool::Shared());
}

SwitchToThreadPoolAwaiter SwitchToThreadPool(ThreadPool& pool) {
    return SwitchToThreadPoolAwaiter(pool);
}

}  // namespace engine
