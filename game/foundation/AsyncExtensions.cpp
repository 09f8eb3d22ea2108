/*
 * Turns callbacks, engine operations and step sequences into tasks, and builds waits out of frame
 * yields. Where completion arrives by callback, a plain function makes a completion source,
 * captures a copy of it in the callback and returns its task; this relies on the copies sharing
 * one state. The other waits are mostly coroutines that test, yield and test again.
 */
#include "game/foundation/AsyncExtensions.h"

#include "engine/async/WhenAny.h"

namespace Script::Utils {

engine::Task<> AsyncExtensions::AsAsyncTask(OnAction<> action) {
    engine::TaskCompletionSource<> source;
    try {
        action([source]() mutable { source.TrySetResult(); });
    } catch (...) {
        // Reached when the action itself throws. If it had already called back, the Try form
        // leaves that first result in place.
        source.TrySetException(std::current_exception());
    }
    return source.Task();
}

engine::Task<> AsyncExtensions::AsAsyncTask(std::shared_ptr<engine::AsyncOperation> operation) {
    if (!operation) {
        engine::Log::Error(NullOperationMessage);
        return engine::Task<>::CompletedTask();
    }
    engine::TaskCompletionSource<> source;
    operation->OnCompleted([source](engine::AsyncOperation&) mutable { source.TrySetResult(); });
    return source.Task();
}

engine::Task<> AsyncExtensions::AsAsyncTask(engine::StepSequence sequence, CancellationSource cts) {
    // MoveNext comes before the cancellation test, so a source cancelled beforehand still lets the
    // sequence run one step.
    while (sequence.MoveNext() && !(cts && cts->IsCancellationRequested())) {
        co_await engine::Yield();
    }
}

engine::Task<> AsyncExtensions::WaitUntil(std::function<bool()> condition) {
    while (!condition()) {
        co_await engine::Yield();
    }
}

engine::Task<> AsyncExtensions::WaitUntil(std::function<bool()> condition, CancellationSource cts) {
    while (!condition() && !(cts && cts->IsCancellationRequested())) {
        co_await engine::Yield();
    }
}

engine::Task<bool> AsyncExtensions::WaitUntil(std::function<bool()> condition, engine::Task<> timeout) {
    auto source = std::make_shared<engine::CancellationTokenSource>();
    const engine::Task<> wait = WaitUntil(std::move(condition), source);
    co_await engine::WhenAny(wait, timeout);
    // Read before Cancel: a cancelled wait also completes normally, so a later reading could
    // report a time-out as success.
    const bool completed = wait.IsCompleted();
    source->Cancel();
    co_return completed;
}

engine::Task<> AsyncExtensions::WaitWhile(std::function<bool()> condition, CancellationSource cts) {
    while (condition() && !(cts && cts->IsCancellationRequested())) {
        co_await engine::Yield();
    }
}

engine::Task<> AsyncExtensions::WaitWhileOrThrow(std::function<bool()> condition,
                                                 engine::CancellationToken token) {
    while (condition()) {
        // Tested only while the condition is true: if it is already false, a cancelled token does
        // not fail the task.
        token.ThrowIfCancellationRequested();
        co_await engine::Yield();
    }
}

engine::Task<> AsyncExtensions::WaitForClickAsync(engine::ui::Button* source) {
    if (source == nullptr) {
        return engine::Task<>::FromException(NullArgument("source"));
    }
    return WaitForClickAsync(&source->OnClick());
}

engine::Task<> AsyncExtensions::WaitForClickAsync(engine::ui::ClickEvent* source) {
    if (source == nullptr) {
        return engine::Task<>::FromException(NullArgument("source"));
    }
    engine::TaskCompletionSource<> clicked;
    // The listener needs its own id to remove itself; the event copies its listeners before raising them,
    // so removing the running one is safe.
    auto id = std::make_shared<int>(0);
    *id = source->AddListener([clicked, id, source]() mutable {
        // The id is assigned after this lambda is built, so it is read through the shared box; a
        // captured int would still hold 0.
        source->RemoveListener(*id);
        clicked.TrySetResult();
    });
    return clicked.Task();
}

engine::Task<> AsyncExtensions::WaitForFramesAsync(int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await engine::Yield();
    }
}

engine::Task<> AsyncExtensions::AfterFrameAsync(std::function<void()> action) {
    co_await engine::Yield();
    action();
}

engine::Task<> AsyncExtensions::AfterFramesAsync(int frames, std::function<void()> action) {
    // With zero or fewer frames nothing yields here, and the action runs synchronously in the
    // caller.
    co_await WaitForFramesAsync(frames);
    action();
}

engine::StepSequence AsyncExtensions::AsEnumerator(engine::Task<> task) {
    // For a task already completed the sequence ends on its first step, without yielding.
    while (!task.IsCompleted()) {
        co_yield nullptr;
    }
    task.Result();
}

}  // namespace Script::Utils
