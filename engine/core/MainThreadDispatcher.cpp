/*
 * Hands work from any thread to the main thread through a mutex-guarded queue. Post appends and
 * signals, and Drain takes the whole queue and runs it in posting order. Callables are run and
 * destroyed without the lock held, since either may call back into the dispatcher.
 */
#include "engine/core/MainThreadDispatcher.h"

#include "engine/core/CallbackGuard.h"

namespace engine {

// The constructing thread counts as the main thread from here on.
MainThreadDispatcher::MainThreadDispatcher() : _mainThread(std::this_thread::get_id()) {}

bool MainThreadDispatcher::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        if (!_closed) {
            _queue.push_back(std::move(work));
            _posted.notify_all();
            return true;
        }
    }
    work = nullptr;  // refused: destroyed here, outside the lock (it may post again)
    return false;
}

std::size_t MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // Emptying the queue by swap keeps the lock short and lets running work post without
        // deadlocking.
        batch.swap(_queue);
    }
    for (auto& work : batch) {
        CallbackGuard::Run("Main-thread work", work);
    }
    return batch.size();
}

bool MainThreadDispatcher::WaitForWork(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    // The predicate returns at once if work is already queued and ignores spurious wakeups.
    return _posted.wait_for(lock, timeout, [this] { return !_queue.empty(); });
}

std::size_t MainThreadDispatcher::Queued() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

void MainThreadDispatcher::Close() {
    {
        std::lock_guard lock(_mutex);
        // Must precede Clear: a destructor that posts is then refused, so the clearing loop can
        // end.
        _closed = true;
    }
    Clear();
}

bool MainThreadDispatcher::IsClosed() const {
    std::lock_guard lock(_mutex);
    return _closed;
}

void MainThreadDispatcher::Clear() {
    // Work is destroyed outside the lock, and again until nothing is left: a destructor may post.
    for (;;) {
        std::vector<std::function<void()>> dropped;
        {
            std::lock_guard lock(_mutex);
            if (_queue.empty()) {
                return;
            }
            dropped.swap(_queue);
        }
    }
}

}  // namespace engine
