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
    MainThreadDispatcher* main = CurrentDispatcher();
    const bool onMain = main == nullptr || main->IsMainThread();
    if (onMain && promise->OwnerGone()) {
        handle.destroy();
        return std::noop_coroutine();
    }
    return handle;
}

std::thread::id MainThreadIfOnIt() {
    Runtime* runtime = Runtime::TryCurrent();
    if (runtime == nullptr || !runtime->Dispatcher().IsMainThread()) {
        return {};
    }
    return std::this_thread::get_id();
}

MainThreadDispatcher* CurrentDispatcher() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? &runtime->Dispatcher() : nullptr;
}

std::function<void()> ResumeCallback(SuspendedFrame frame) {
    // std::function must be copyable; the shared holder keeps one owner of the frame whatever the queue does.
    return [holder = std::make_shared<SuspendedFrame>(std::move(frame))] { holder->Resume(); };
}

}  // namespace engine::detail
