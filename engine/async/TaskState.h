#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/async/SuspendedFrame.h"

namespace engine {

class MainThreadDispatcher;

namespace detail {

enum class TaskStatus : std::uint8_t {
    Pending,
    Succeeded,
    Faulted,
    Canceled,  // ended with OperationCanceledException
    Dropped,   // will never complete: its coroutine was destroyed unrun, or its producer went away
};

// Someone waiting for a task: a suspended engine coroutine, or a plain callback (WhenAny, step
// sequences). A waiter that began waiting on the main thread continues there.
struct TaskWaiter {
    SuspendedFrame frame;
    std::function<void()> callback;  // used when `frame` is empty; destroyed unrun when the task drops
    std::thread::id mainThread;      // empty: continue on whichever thread completes the task
    std::uint64_t key = 0;           // unique within its task; names it for RemoveWaiter
};

// The waiters of one task, in the order they began to wait. Nearly every task has exactly one waiter,
// so the first is kept inline: no allocation for it.
class TaskWaiterList {
  public:
    void Add(TaskWaiter waiter) {
        if (!_hasFirst) {
            _first = std::move(waiter);
            _hasFirst = true;
        } else {
            _more.push_back(std::move(waiter));
        }
    }
    // Moves the waiter with `key` into `removed`, keeping the order of the others; false when none has it.
    bool Remove(std::uint64_t key, TaskWaiter& removed) {
        for (std::size_t i = 0; i < Size(); ++i) {
            if ((*this)[i].key != key) {
                continue;
            }
            removed = std::move((*this)[i]);
            if (i == 0) {
                if (_more.empty()) {
                    _hasFirst = false;
                } else {
                    _first = std::move(_more.front());
                    _more.erase(_more.begin());
                }
            } else {
                _more.erase(_more.begin() + static_cast<std::ptrdiff_t>(i - 1));
            }
            return true;
        }
        return false;
    }
    std::size_t Size() const { return _hasFirst ? 1 + _more.size() : 0; }
    TaskWaiter& operator[](std::size_t index) { return index == 0 ? _first : _more[index - 1]; }

  private:
    TaskWaiter _first;
    bool _hasFirst = false;
    std::vector<TaskWaiter> _more;
};

// The completion state of one task, shared by every Task handle to it, its producer (the coroutine frame,
// a completion source, a delay) and its waiters. Kept apart from the coroutine frame so that a frame frees
// itself when it ends while any number of handles still read the outcome.
//
// Invariants:
// - the status leaves Pending exactly once; the outcome (value or error) is written before that and never
//   changes afterwards;
// - waiters are only kept while Pending; on completion each continues exactly once, on a drop each is
//   destroyed unrun (which drops a waiting coroutine in turn);
// - a waiter that stops waiting before the task completes (the losers of a WhenAny, a stopped step
//   sequence) is taken off at once with RemoveWaiter: nothing it holds stays with a long-pending task;
// - every producer drops its state when it goes away unfinished, so a pending state never outlives its
//   last producer (waiting frames hold the state, so that would be a leak).
// Thread-safe: completion may happen on any thread.
class TaskStateBase {
  public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    // A fault that nobody observed is logged here, when the last reference goes.
    virtual ~TaskStateBase();

    TaskStatus Status() const { return _status.load(std::memory_order_acquire); }
    bool IsCompleted() const {
        const TaskStatus s = Status();
        return s == TaskStatus::Succeeded || s == TaskStatus::Faulted || s == TaskStatus::Canceled;
    }

    // Queues the waiter (moving from it) and answers true; answers false, leaving it untouched, when the
    // task has already completed or dropped. On success `key`, when given, names the waiter for RemoveWaiter.
    bool TryAddWaiter(TaskWaiter& waiter, std::uint64_t* key = nullptr);
    // Takes a waiter off a pending task and destroys it unrun (on the calling thread). Harmless when it
    // already continued or was removed.
    void RemoveWaiter(std::uint64_t key);
    std::size_t WaiterCount();

    // Rethrows the error of a faulted or cancelled task (which counts as observing it); throws
    // std::logic_error for a task that has no outcome (pending or dropped).
    void ThrowIfFailed();
    // The error, observed; null when there is none.
    std::exception_ptr Exception();
    void MarkObserved() { _observed.store(true, std::memory_order_relaxed); }

    bool TrySetException(std::exception_ptr error);
    bool TrySetCanceled();
    // Ends a pending task without outcome: its waiters are destroyed unrun. Harmless once finished.
    void Drop();

    // The coroutine path: the frame stores its outcome while it runs, then publishes it after destroying
    // itself. Answers the waiter to transfer to (a no-op handle when none).
    void StoreException(std::exception_ptr error);
    std::coroutine_handle<> PublishStored();

  protected:
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(_mutex); }
    bool IsPendingLocked() const { return _status.load(std::memory_order_relaxed) == TaskStatus::Pending; }
    TaskWaiterList FinishLocked(TaskStatus status);
    // Continues the waiters of a completed task on the calling thread, except those that began on the main
    // thread while this is another one: those are posted to the current runtime's dispatcher (and dropped
    // when no runtime is left to run them). With `transfer`, the last waiter is not resumed but answered,
    // for symmetric transfer.
    static std::coroutine_handle<> Continue(TaskWaiterList waiters, bool transfer);

  private:
    std::mutex _mutex;
    std::atomic<TaskStatus> _status{TaskStatus::Pending};
    TaskStatus _stored = TaskStatus::Succeeded;  // the outcome PublishStored will publish
    std::exception_ptr _exception;
    std::atomic<bool> _observed{false};
    TaskWaiterList _waiters;
    std::uint64_t _lastWaiterKey = 0;
};

// A task's state with its value.
template <typename T>
class TaskState final : public TaskStateBase {
  public:
    template <typename U>
    bool TrySetResult(U&& value) {
        TaskWaiterList waiters;
        {
            auto lock = Lock();
            if (!IsPendingLocked()) {
                return false;
            }
            _value.emplace(std::forward<U>(value));
            waiters = FinishLocked(TaskStatus::Succeeded);
        }
        Continue(std::move(waiters), false);
        return true;
    }

    template <typename U>
    void StoreResult(U&& value) {
        _value.emplace(std::forward<U>(value));
    }

    // A copy: several awaiters may read the same value.
    T Result() {
        ThrowIfFailed();
        return *_value;
    }

  private:
    std::optional<T> _value;
};

template <>
class TaskState<void> final : public TaskStateBase {
  public:
    bool TrySetResult();
    void Result() { ThrowIfFailed(); }
};

}  // namespace detail
}  // namespace engine
