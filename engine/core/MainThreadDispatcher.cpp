#include "engine/core/MainThreadDispatcher.h"

namespace engine {

MainThreadDispatcher::MainThreadDispatcher() : _mainThread(std::this_thread::get_id()) {}

void MainThreadDispatcher::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(work));
    }
    _posted.notify_all();
}

std::size_t MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        batch.swap(_queue);
    }
    for (auto& work : batch) {
        work();
    }
    return batch.size();
}

bool MainThreadDispatcher::WaitForWork(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _posted.wait_for(lock, timeout, [this] { return !_queue.empty(); });
}

std::size_t MainThreadDispatcher::Queued() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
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
