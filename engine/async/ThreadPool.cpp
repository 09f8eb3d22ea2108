/*
 * Runs posted functions on a fixed set of threads, with one mutex guarding both the queue and the
 * stop flag. Post appends and wakes one worker; each worker takes the front entry under the lock
 * and runs it unlocked, so work may itself post. Shutdown sets the flag, empties the queue and
 * then joins.
 */
#include "engine/async/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

ThreadPool::ThreadPool(int workers) {
    if (workers <= 0) {
        throw std::invalid_argument("A thread pool needs at least one worker");
    }
    _workers.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) {
        _workers.emplace_back([this] { WorkerLoop(); });
    }
}

ThreadPool::~ThreadPool() {
    std::deque<std::function<void()>> unrun;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        unrun.swap(_queue);
    }
    // Every sleeping worker has to see the flag; one left asleep would make its join wait forever.
    _posted.notify_all();
    for (std::thread& worker : _workers) {
        worker.join();
    }
    // Destroyed after the workers stopped, on this thread; destroying may post more (a dropped coroutine
    // cascading), which Post refuses from the moment _stopping is set.
    unrun.clear();
}

bool ThreadPool::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _queue.push_back(std::move(work));
            _posted.notify_one();
            return true;
        }
    }
    work = nullptr;  // refused: destroyed here, outside the lock (it may post again)
    return false;
}

bool ThreadPool::IsWorkerThread() const {
    const auto self = std::this_thread::get_id();
    return std::any_of(_workers.begin(), _workers.end(),
                       [self](const std::thread& t) { return t.get_id() == self; });
}

ThreadPool& ThreadPool::Shared() {
    // Built on the first call, which the language makes thread-safe, and destroyed at program
    // exit, where the destructor joins the workers.
    static ThreadPool pool(4);
    return pool;
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(_mutex);
            // The condition is tested before sleeping and after each wake-up, so work posted
            // earlier is not missed and a spurious wake-up does no harm.
            _posted.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) {
                return;
            }
            work = std::move(_queue.front());
            _queue.pop_front();
        }
        // An exception leaving a thread's function would end the whole process.
        try {
            work();
        } catch (const std::exception& error) {
            Log::Error("[ThreadPool] Work failed: {0}", error.what());
        } catch (...) {
            Log::Error("[ThreadPool] Work failed with an unknown error");
        }
    }
}

}  // namespace engine
