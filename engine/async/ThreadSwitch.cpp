#include "engine/async/ThreadSwitch.h"

#include <stdexcept>

#include "engine/async/ThreadPool.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace detail {

void ResumeOnPool(ThreadPool& pool, SuspendedFrame frame) {
    pool.Post(ResumeCallback(std::move(frame)));
}

void ResumeOnMainThread(SuspendedFrame frame) {
    MainThreadDispatcher* dispatcher = CurrentDispatcher();
    if (dispatcher == nullptr) {
        // The error goes back into the coroutine, which must therefore stay alive.
        frame.Forget();
        throw std::logic_error("SwitchToMainThread() needs a runtime");
    }
    dispatcher->Post(ResumeCallback(std::move(frame)));
}

bool IsOnMainThread() {
    return Runtime::Current().Dispatcher().IsMainThread();
}

}  // namespace detail

SwitchToThreadPoolAwaiter SwitchToThreadPool() {
    return SwitchToThreadPoolAwaiter(ThreadPool::Shared());
}

SwitchToThreadPoolAwaiter SwitchToThreadPool(ThreadPool& pool) {
    return SwitchToThreadPoolAwaiter(pool);
}

}  // namespace engine
