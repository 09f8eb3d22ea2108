#include "engine/async/SuspendedFrame.h"

#include "engine/core/Runtime.h"

namespace engine::detail {

std::coroutine_handle<> SuspendedFrame::TakeForResume() {
    const std::coroutine_handle<> handle = std::exchange(_handle, {});
    PromiseBase* promise = std::exchange(_promise, nullptr);
    if (!handle) {
        return std::noop_coroutine();
    }
    // Off the main thread the owner's lifetime cannot be read safely; the check happens when the
    // coroutine next resumes on the main thread.
    const std::thread::id main = Runtime::CurrentMainThread();
    const bool onMain = main == std::thread::id() || main == std::this_thread::get_id();
    if (onMain && promise->OwnerGone()) {
        handle.destroy();
        return std::noop_coroutine();
    }
    return handle;
}

std::thread::id MainThreadIfOnIt() {
    const std::thread::id main = Runtime::CurrentMainThread();
    return main == std::this_thread::get_id() ? main : std::thread::id();
}

std::shared_ptr<MainThreadDispatcher> CurrentDispatcher() {
    return Runtime::CurrentDispatcher();
}

std::function<void()> ResumeCallback(SuspendedFrame frame) {
    // std::function must be copyable; the shared holder keeps one owner of the frame whatever the queue does.
    return [holder = std::make_shared<SuspendedFrame>(std::move(frame))] { holder->Resume(); };
}

}  // namespace engine::detail
