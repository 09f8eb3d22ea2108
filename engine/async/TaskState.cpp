/*
 * Moves a task out of Pending under its mutex, then continues or destroys its waiters after the
 * mutex is released, because they may call back into the same task and the mutex is not recursive.
 * Completions and drops go through FinishLocked, so a second attempt finds the status changed and
 * backs out. Outcomes set by hand continue the waiters at once. The coroutine path stores its
 * outcome first and publishes it later, returning one handle for the caller to resume.
 */
#include "engine/async/TaskState.h"

#include <stdexcept>
#include <string>

#include "engine/async/OperationCanceledException.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"

namespace engine::detail {
namespace {

// Throws and catches the error, since an exception_ptr cannot be asked for its type; classes
// derived from OperationCanceledException match too. The pointer must not be null, as rethrowing a
// null one is undefined.
bool IsCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

TaskStateBase::~TaskStateBase() {
    if (Status() == TaskStatus::Faulted && !_observed.load(std::memory_order_relaxed)) {
        Log::Error("Unobserved task exception: {0}", CallbackGuard::Describe(_exception));
    }
}

bool TaskStateBase::TryAddWaiter(TaskWaiter& waiter, std::uint64_t* key) {
    auto lock = Lock();
    if (!IsPendingLocked()) {
        return false;
    }
    // Incremented before use, so keys start at 1 and the default key 0 never names a queued
    // waiter.
    waiter.key = ++_lastWaiterKey;
    if (key != nullptr) {
        *key = waiter.key;
    }
    _waiters.Add(std::move(waiter));
    return true;
}

void TaskStateBase::RemoveWaiter(std::uint64_t key) {
    TaskWaiter removed;
    {
        auto lock = Lock();
        if (!IsPendingLocked() || !_waiters.Remove(key, removed)) {
            return;
        }
    }
    // `removed` is destroyed here, outside the lock: what it holds may wait on or complete this task.
}

std::size_t TaskStateBase::WaiterCount() {
    auto lock = Lock();
    return _waiters.Size();
}

void TaskStateBase::ThrowIfFailed() {
    switch (Status()) {
        case TaskStatus::Succeeded:
            return;
        case TaskStatus::Faulted:
        case TaskStatus::Canceled:
            MarkObserved();
            std::rethrow_exception(_exception);
        case TaskStatus::Pending:
            throw std::logic_error("The task has not completed yet");
        case TaskStatus::Dropped:
            throw std::logic_error("The task was dropped: it will never complete");
    }
}

std::exception_ptr TaskStateBase::Exception() {
    if (!IsCompleted()) {
        return nullptr;
    }
    MarkObserved();
    return _exception;
}

bool TaskStateBase::TrySetException(std::exception_ptr error) {
    TaskWaiterList waiters;
    {
        auto lock = Lock();
        if (!IsPendingLocked()) {
            return false;
        }
        const bool cancelled = IsCancellation(error);
        // Written before FinishLocked changes the status: a thread that sees Faulted or Canceled
        // reads the error without taking the lock.
        _exception = std::move(error);
        waiters = FinishLocked(cancelled ? TaskStatus::Canceled : TaskStatus::Faulted);
    }
    Continue(std::move(waiters), false);
    return true;
}

bool TaskStateBase::TrySetCanceled() {
    return TrySetException(std::make_exception_ptr(OperationCanceledException()));
}

void TaskStateBase::Drop() {
    TaskWaiterList waiters;
    {
        auto lock = Lock();
        if (!IsPendingLocked()) {
            return;
        }
        waiters = FinishLocked(TaskStatus::Dropped);
    }
    // Destroying the waiters here, outside the lock, drops their frames: a cascade through every task that
    // awaited this one.
}

void TaskStateBase::StoreException(std::exception_ptr error) {
    // Takes no lock and leaves the status Pending, so waiters can still be added until
    // PublishStored runs.
    _stored = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
    _exception = std::move(error);
}

std::coroutine_handle<> TaskStateBase::PublishStored() {
    TaskWaiterList waiters;
    {
        auto lock = Lock();
        if (!IsPendingLocked()) {
            return std::noop_coroutine();
        }
        waiters = FinishLocked(_stored);
    }
    return Continue(std::move(waiters), true);
}

// The caller must hold the lock. The release store pairs with the acquire load in Status(), which
// makes the outcome visible to lock-free readers.
TaskWaiterList TaskStateBase::FinishLocked(TaskStatus status) {
    _status.store(status, std::memory_order_release);
    return std::exchange(_waiters, {});
}

std::coroutine_handle<> TaskStateBase::Continue(TaskWaiterList waiters, bool transfer) {
    std::coroutine_handle<> next = std::noop_coroutine();
    const std::size_t count = waiters.Size();
    for (std::size_t i = 0; i < count; ++i) {
        TaskWaiter& waiter = waiters[i];
        // A default thread id equals no running thread's id, so it has to be tested first; it
        // means the waiter continues right here.
        if (waiter.mainThread != std::thread::id() && waiter.mainThread != std::this_thread::get_id()) {
            if (const auto dispatcher = CurrentDispatcher()) {
                dispatcher->Post(waiter.frame ? ResumeCallback(std::move(waiter.frame))
                                              : std::move(waiter.callback));
            }
            continue;  // else the waiter is destroyed with `waiters`: dropped
        }
        if (!waiter.frame) {
            // With three local frames and transfer set, waiters 0 and 1 resume inside this loop
            // and waiter 2 (2 + 1 == 3) is returned, so the caller can jump to it without
            // deepening the stack. If the last waiter is a callback or was posted, the no-op
            // handle is returned.
            waiter.callback();
        } else if (transfer && i + 1 == count) {
            next = waiter.frame.TakeForResume();
        } else {
            waiter.frame.Resume();
        }
    }
    return next;
}

bool TaskState<void>::TrySetResult() {
    TaskWaiterList waiters;
    {
        auto lock = Lock();
        if (!IsPendingLocked()) {
            return false;
        }
        waiters = FinishLocked(TaskStatus::Succeeded);
    }
    Continue(std::move(waiters), false);
    return true;
}

}  // namespace engine::detail
