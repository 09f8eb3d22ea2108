#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/async/CancellationToken.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delay.h"
#include "engine/async/FrameAwaiters.h"
#include "engine/async/ResourceRequest.h"
#include "engine/async/StepSequence.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

namespace Script::Utils {

// Helpers around tasks that run on the main thread: callback-style operations, engine operations and
// step sequences as tasks, waits for a condition or some frames, and an operation repeated until its
// result satisfies a condition. Every helper starts synchronously in its caller; "a yield" is one
// resumption through the frame loop, that is one frame. Errors inside a helper fail its task.
//
// A cancellation source "that may be absent" is a null shared_ptr. The repeat helpers log the name of
// the operation they repeat: C++ cannot read a callable's name, so callers pass it (last argument).
class AsyncExtensions {
  public:
    // A callback-style operation: it is handed a completion callback and calls it once when done.
    template <typename... T>
    using OnAction = std::function<void(std::function<void(T...)>)>;
    using CancellationSource = std::shared_ptr<engine::CancellationTokenSource>;
    using ProgressReceiver = std::function<void(float)>;

    // The name logged for an operation whose caller gave none.
    static constexpr std::string_view DefaultOperationName = "operation";

    // The repeat loop: until the condition holds on a result, or the source (when given) is cancelled
    // before an attempt (the task then answers the last result, default at first). Each attempt awaits the
    // operation, waits `intervalMilliseconds` (also after the attempt that succeeds) and logs one line.
    // A failing operation fails the task.
    template <typename Operation, typename Condition>
    requires std::invocable<Operation&>
    static auto RepeatUntilWithInterval(Operation operation, Condition condition, int intervalMilliseconds,
                                        CancellationSource cts = nullptr,
                                        std::string operationName = std::string(DefaultOperationName))
        -> engine::Task<engine::TaskValue<std::invoke_result_t<Operation&>>> {
        using T = engine::TaskValue<std::invoke_result_t<Operation&>>;
        return Repeat<T>(std::move(operation), std::move(condition), intervalMilliseconds, std::move(cts),
                         std::move(operationName));
    }

    // The repeat loop with one yield after each attempt in place of the interval.
    template <typename Operation, typename Condition>
    requires std::invocable<Operation&>
    static auto RepeatUntil(Operation operation, Condition condition, CancellationSource cts = nullptr,
                            std::string operationName = std::string(DefaultOperationName))
        -> engine::Task<engine::TaskValue<std::invoke_result_t<Operation&>>> {
        using T = engine::TaskValue<std::invoke_result_t<Operation&>>;
        return Repeat<T>(std::move(operation), std::move(condition), std::nullopt, std::move(cts),
                         std::move(operationName));
    }

    // The same for an operation that takes the source's token (the source is required).
    template <typename Operation, typename Condition>
    requires std::invocable<Operation&, engine::CancellationToken>
    static auto RepeatUntil(Operation operation, Condition condition, CancellationSource cts,
                            std::string operationName = std::string(DefaultOperationName))
        -> engine::Task<engine::TaskValue<std::invoke_result_t<Operation&, engine::CancellationToken>>> {
        using T = engine::TaskValue<std::invoke_result_t<Operation&, engine::CancellationToken>>;
        if (!cts) {
            return engine::Task<T>::FromException(NullArgument("cts"));
        }
        auto attempt = [operation = std::move(operation), token = cts->Token()]() mutable {
            return operation(token);
        };
        return Repeat<T>(std::move(attempt), std::move(condition), std::nullopt, std::move(cts),
                         std::move(operationName));
    }

    // The same for an operation that takes the source's token and a progress receiver.
    template <typename Operation, typename Condition>
    requires std::invocable<Operation&, engine::CancellationToken, ProgressReceiver>
    static auto RepeatUntil(Operation operation, Condition condition, CancellationSource cts,
                            ProgressReceiver progress,
                            std::string operationName = std::string(DefaultOperationName))
        -> engine::Task<engine::TaskValue<
            std::invoke_result_t<Operation&, engine::CancellationToken, ProgressReceiver>>> {
        using T =
            engine::TaskValue<std::invoke_result_t<Operation&, engine::CancellationToken, ProgressReceiver>>;
        if (!cts) {
            return engine::Task<T>::FromException(NullArgument("cts"));
        }
        auto attempt = [operation = std::move(operation), token = cts->Token(),
                        progress = std::move(progress)]() mutable { return operation(token, progress); };
        return Repeat<T>(std::move(attempt), std::move(condition), std::nullopt, std::move(cts),
                         std::move(operationName));
    }

    // Counts one attempt and logs it; answers whether to repeat (the condition does not hold on `result`).
    template <typename T, typename Condition>
    static bool CheckRepeatTask(const Condition& condition, const T& result, std::string_view operationName,
                                int& counter) {
        ++counter;
        engine::Log::Info("Repeat '{0}' task: {1}", operationName, counter);
        return !condition(result);
    }

    // Completes when the operation calls its callback (with the callback's arguments).
    static engine::Task<> AsAsyncTask(OnAction<> action);
    template <typename T>
    static engine::Task<T> AsAsyncTask(OnAction<T> action) {
        engine::TaskCompletionSource<T> source;
        try {
            action([source](T value) mutable { source.TrySetResult(std::move(value)); });
        } catch (...) {
            source.TrySetException(std::current_exception());
        }
        return source.Task();
    }
    template <typename T1, typename T2>
    static engine::Task<std::pair<T1, T2>> AsAsyncTask(OnAction<T1, T2> action) {
        engine::TaskCompletionSource<std::pair<T1, T2>> source;
        try {
            action([source](T1 first, T2 second) mutable {
                source.TrySetResult(std::pair<T1, T2>(std::move(first), std::move(second)));
            });
        } catch (...) {
            source.TrySetException(std::current_exception());
        }
        return source.Task();
    }

    // Completes when the engine operation reports completion (at once when it already has). A null
    // operation logs an error and completes.
    static engine::Task<> AsAsyncTask(std::shared_ptr<engine::AsyncOperation> operation);

    // Completes with the loaded asset as T (null when nothing was found). An asset of another kind fails
    // the task with std::bad_any_cast; a null request logs an error and completes with null.
    template <typename T>
    static engine::Task<std::shared_ptr<const T>> AsAsyncTask(
        std::shared_ptr<engine::ResourceRequest> request) {
        using Asset = std::shared_ptr<const T>;
        if (!request) {
            engine::Log::Error(NullOperationMessage);
            return engine::Task<Asset>::FromResult(nullptr);
        }
        engine::TaskCompletionSource<Asset> source;
        request->OnCompleted([source](engine::ResourceRequest& done) mutable {
            if (!done.Asset().has_value()) {
                source.TrySetResult(nullptr);
                return;
            }
            try {
                source.TrySetResult(std::any_cast<Asset>(done.Asset()));
            } catch (...) {
                source.TrySetException(std::current_exception());
            }
        });
        return source.Task();
    }

    // Advances the sequence one step per yield, whatever the step is, until it ends or cancellation is
    // requested.
    static engine::Task<> AsAsyncTask(engine::StepSequence sequence, CancellationSource cts = nullptr);

    // Tests the condition at once and after each yield; completes when it holds.
    static engine::Task<> WaitUntil(std::function<bool()> condition);
    // As above; also completes (normally) once cancellation is requested.
    static engine::Task<> WaitUntil(std::function<bool()> condition, CancellationSource cts);
    // Waits for the condition or the time-out task, whichever completes first; answers whether the
    // condition wait had completed. The condition wait is cancelled then (it stops at its next test).
    static engine::Task<bool> WaitUntil(std::function<bool()> condition, engine::Task<> timeout);
    // Completes when the condition is false or cancellation is requested.
    static engine::Task<> WaitWhile(std::function<bool()> condition, CancellationSource cts = nullptr);
    // Completes when the condition is false; while it is true, a requested cancellation fails the task
    // with OperationCanceledException.
    static engine::Task<> WaitWhileOrThrow(std::function<bool()> condition, engine::CancellationToken token);

    // Completes at the next click. A null button or event fails the task with std::invalid_argument naming
    // "source". The one-shot listener removes itself with the click.
    static engine::Task<> WaitForClickAsync(engine::ui::Button* source);
    static engine::Task<> WaitForClickAsync(engine::ui::ClickEvent* source);

    // Yields `frames` times (none for zero or less, completing synchronously).
    static engine::Task<> WaitForFramesAsync(int frames);
    // One yield, then the action.
    static engine::Task<> AfterFrameAsync(std::function<void()> action);
    // `frames` yields, then the action.
    static engine::Task<> AfterFramesAsync(int frames, std::function<void()> action);

    // A step sequence that yields "next frame" while the task has not completed, then ends; a failed task's
    // error is raised from the step that finds it completed. It cannot be reset.
    static engine::StepSequence AsEnumerator(engine::Task<> task);
    template <typename T>
    static engine::StepSequence AsEnumerator(engine::Task<T> task) {
        while (!task.IsCompleted()) {
            co_yield nullptr;
        }
        task.Result();
    }

  private:
    static constexpr std::string_view NullOperationMessage = "AsyncOperation is null, do nothing";

    static std::exception_ptr NullArgument(const char* name) {
        return std::make_exception_ptr(
            std::invalid_argument(std::string("Value cannot be null. (Parameter '") + name + "')"));
    }

    // The repeat loop; with no interval, one yield follows each attempt.
    template <typename T, typename Attempt, typename Condition>
    static engine::Task<T> Repeat(Attempt attempt, Condition condition,
                                  std::optional<int> intervalMilliseconds, CancellationSource cts,
                                  std::string operationName) {
        T last{};
        int counter = 0;
        do {
            if (cts && cts->IsCancellationRequested()) {
                co_return last;
            }
            last = co_await attempt();
            if (intervalMilliseconds) {
                co_await engine::Delay(*intervalMilliseconds);
            } else {
                co_await engine::Yield();
            }
        } while (CheckRepeatTask(condition, last, operationName, counter));
        co_return last;
    }
};

}  // namespace Script::Utils
