#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/SuspendedFrame.h"
#include "engine/async/TaskState.h"
#include "engine/core/Component.h"

namespace engine {

template <typename T = void>
class Task;

namespace detail {

// The object a coroutine's promise is given first: `*this` for a member coroutine, else its first
// parameter. When that is a component, the coroutine is bound to it. Tested on pointers because the
// object may be of an incomplete type (the closure of a lambda coroutine), and GCC 12 deduces `Self` for
// the object of a member coroutine as a reference type.
template <typename Self>
concept ComponentObject =
    std::convertible_to<std::add_pointer_t<std::remove_cvref_t<Self>>, std::add_pointer_t<const Component>>;

template <typename T>
concept NonVoid = !std::is_void_v<T>;
template <typename T>
concept Void = std::is_void_v<T>;

// Awaits a task's state without reading its outcome.
//   Ready when the task completed: the awaiter continues without suspending (no frame passes).
//   Otherwise the awaiting coroutine is queued on the state and continues when it completes: inline (or
//   by symmetric transfer) on the completing thread, except that a wait begun on the main thread always
//   continues on the main thread. Awaiting a dropped task drops the awaiting coroutine as well.
class StateAwaiter {
  public:
    explicit StateAwaiter(std::shared_ptr<TaskStateBase> state) : _state(std::move(state)) {}

    bool await_ready() const {
        if (!_state) {
            throw std::logic_error("Awaited an empty Task");
        }
        return _state->IsCompleted();
    }

    template <typename P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        static_assert(EnginePromise<P>,
                      "Only engine coroutines (engine::Task) can co_await engine awaitables");
        TaskWaiter waiter{SuspendedFrame(handle), {}, MainThreadIfOnIt()};
        if (_state->TryAddWaiter(waiter)) {
            return true;
        }
        if (_state->IsCompleted()) {
            waiter.frame.Forget();  // completed meanwhile: go on at once
            return false;
        }
        waiter.frame.Drop();
        return true;
    }

    void await_resume() const {}

  protected:
    std::shared_ptr<TaskStateBase> _state;
};

template <typename T>
class TaskAwaiter : public StateAwaiter {
  public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : StateAwaiter(std::move(state)) {}
    // Rethrows the task's error.
    T await_resume() const { return static_cast<TaskState<T>&>(*_state).Result(); }
};

// Ends a task coroutine: the frame destroys itself first, then the outcome is published, so waiters run
// with the frame (and its locals) already gone. The last waiter that may continue here takes over the
// thread by symmetric transfer.
struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
        std::shared_ptr<TaskStateBase> state = handle.promise().ReleaseState();
        handle.destroy();  // `this` lives in the frame: nothing below may touch it
        return state->PublishStored();
    }
    void await_resume() const noexcept {}
};

template <typename T>
class TaskPromiseStorage : public PromiseBase {
  public:
    TaskPromiseStorage(const TaskPromiseStorage&) = delete;
    TaskPromiseStorage& operator=(const TaskPromiseStorage&) = delete;

    std::suspend_never initial_suspend() const noexcept { return {}; }  // eager: runs in its caller
    TaskFinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { _state->StoreException(std::current_exception()); }

    std::shared_ptr<TaskStateBase> ReleaseState() { return std::exchange(_state, nullptr); }

  protected:
    TaskPromiseStorage() = default;
    // A frame destroyed before it finished (dropped) leaves its task without an outcome, forever.
    ~TaskPromiseStorage() {
        if (_state) {
            _state->Drop();
        }
    }

    std::shared_ptr<TaskState<T>> _state = std::make_shared<TaskState<T>>();
};

template <typename T>
class TaskPromiseReturn : public TaskPromiseStorage<T> {
  public:
    template <typename U = T>
    requires std::convertible_to<U, T>
    void return_value(U&& value) { this->_state->StoreResult(std::forward<U>(value)); }
};

template <>
class TaskPromiseReturn<void> : public TaskPromiseStorage<void> {
  public:
    void return_void() const {}
};

template <typename T>
class TaskPromise final : public TaskPromiseReturn<T> {
  public:
    TaskPromise() = default;
    // Binds a member coroutine of a component (or a free one whose first parameter is a component).
    template <typename Self, typename... Args>
    requires ComponentObject<Self>
    explicit TaskPromise(Self& self, Args&... /*rest*/) { this->BindTo(self); }

    Task<T> get_return_object();
};

}  // namespace detail

// An eager asynchronous operation: a coroutine returning Task runs synchronously in its caller until its
// first suspension, and its Task then tells when it completes, with a value or an error.
// - Any number of coroutines may co_await the same Task; each gets the value (a copy) or the error.
// - A Task that already completed is awaited without suspending.
// - A continuation that began waiting on the main thread always runs on the main thread.
// - Binding: a member coroutine of a Component subclass (or a free coroutine whose first parameter is a
//   component) is bound to that component; any other coroutine can bind itself with
//   `co_await engine::BindTo(component)` (BindTo.h). A bound coroutine about to resume after its component
//   was destroyed is dropped instead: its frame is destroyed unrun and its Task never completes; coroutines
//   awaiting a dropped task are dropped the same way.
// - A fault nobody observed (by awaiting, Result() or Exception()) is logged at error level when the last
//   reference to the task goes; cancellations are not logged.
// A default-constructed Task is empty: awaiting it is an error.
template <typename T>
class Task {
  public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    template <detail::NonVoid U = T>
    static Task FromResult(U value) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetResult(std::move(value));
        return Task(std::move(state));
    }
    template <detail::Void U = T>
    static Task CompletedTask() {
        auto state = std::make_shared<detail::TaskState<void>>();
        state->TrySetResult();
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetException(std::move(error));
        return Task(std::move(state));
    }
    static Task FromCanceled() {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetCanceled();
        return Task(std::move(state));
    }

    bool IsValid() const { return _state != nullptr; }
    // Completed with a value, an error or a cancellation.
    bool IsCompleted() const { return _state && _state->IsCompleted(); }
    bool IsCompletedSuccessfully() const { return Is(detail::TaskStatus::Succeeded); }
    bool IsFaulted() const { return Is(detail::TaskStatus::Faulted); }
    bool IsCanceled() const { return Is(detail::TaskStatus::Canceled); }
    // Dropped tasks never complete (their coroutine was destroyed unrun, or their producer went away).
    bool IsDropped() const { return Is(detail::TaskStatus::Dropped); }

    // The value; rethrows the task's error; std::logic_error when the task has no outcome yet.
    T Result() const {
        RequireState();
        return _state->Result();
    }
    // The error of a faulted or cancelled task (null otherwise); reading it observes it.
    std::exception_ptr Exception() const { return _state ? _state->Exception() : nullptr; }

    detail::TaskAwaiter<T> operator co_await() const { return detail::TaskAwaiter<T>(_state); }

    const std::shared_ptr<detail::TaskState<T>>& State() const { return _state; }

  private:
    bool Is(detail::TaskStatus status) const { return _state && _state->Status() == status; }
    void RequireState() const {
        if (!_state) {
            throw std::logic_error("Empty Task");
        }
    }

    std::shared_ptr<detail::TaskState<T>> _state;
};

namespace detail {
template <typename TaskType>
struct TaskTraits;
template <typename T>
struct TaskTraits<Task<T>> {
    using Value = T;
};
}  // namespace detail

// The value type of a Task type: TaskValue<Task<int>> is int.
template <typename TaskType>
using TaskValue = typename detail::TaskTraits<std::remove_cvref_t<TaskType>>::Value;

template <typename T>
Task<T> detail::TaskPromise<T>::get_return_object() {
    return Task<T>(this->_state);
}

}  // namespace engine
