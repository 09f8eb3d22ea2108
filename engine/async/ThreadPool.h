#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A fixed set of worker threads running posted work in posting order (several at a time, one per
// worker). Work that throws is logged and does not stop the worker. Destroying the pool waits for the
// work that is running and destroys, unrun, what is still queued (a queued coroutine is dropped).
class ThreadPool {
  public:
    explicit ThreadPool(int workers);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Answers false once the pool is stopping: the work is refused and destroyed unrun before this returns.
    bool Post(std::function<void()> work);
    int WorkerCount() const { return static_cast<int>(_workers.size()); }
    // True on one of this pool's workers.
    bool IsWorkerThread() const;

    // The process-wide pool that SwitchToThreadPool() continues on.
    static ThreadPool& Shared();

  private:
    void WorkerLoop();

    mutable std::mutex _mutex;
    std::condition_variable _posted;
    std::deque<std::function<void()>> _queue;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

}  // namespace engine
