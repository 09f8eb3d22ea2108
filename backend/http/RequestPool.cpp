/*
 * Worker threads share one locked deque: Post appends a job and wakes one sleeper, Run takes from
 * the front, and Stop lets the workers empty the deque before it joins them.
 */
#include "backend/http/RequestPool.h"

#include <algorithm>

namespace backend::http {

RequestPool::RequestPool(std::size_t threads) {
    // A count of 0 still starts one thread; with none, posted jobs would never run.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, threads); ++i) {
        _threads.emplace_back([this] { Run(); });
    }
}

RequestPool::~RequestPool() {
    Stop();
}

void RequestPool::Post(std::function<void()> job) {
    {
        std::lock_guard guard(_lock);
        if (_stopping) {
            return;
        }
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void RequestPool::Stop() {
    {
        std::lock_guard guard(_lock);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    _threads.clear();
}

void RequestPool::Run() {
    std::unique_lock guard(_lock);
    while (true) {
        _wake.wait(guard, [this] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty()) {
            return;  // stopping, and nothing left
        }
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        // The lock is released while the job runs, so other workers can take jobs and the job
        // itself may call Post.
        guard.unlock();
        job();
        guard.lock();
    }
}

}  // namespace backend::http
