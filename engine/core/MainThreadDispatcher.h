#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A queue of work for the main thread that any thread may post to. The runtime drains it once per
// frame (work posted while draining runs in the next frame); work that throws is logged and the rest runs.
// Other threads hold it shared, so it may outlive its runtime: once closed (the runtime is gone) it
// refuses work, and refused work is destroyed unrun on the posting thread before Post returns.
class MainThreadDispatcher {
  public:
    MainThreadDispatcher();

    // Answers false when the queue is closed and the work was refused.
    bool Post(std::function<void()> work);
    // Runs what was queued before this call; answers how many ran.
    std::size_t Drain();
    // Blocks until something is posted or the timeout passes; answers whether work is queued.
    bool WaitForWork(std::chrono::milliseconds timeout);
    std::size_t Queued() const;
    void Clear();
    // Drops what is queued and refuses all later work.
    void Close();
    bool IsClosed() const;

    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }
    std::thread::id MainThreadId() const { return _mainThread; }

  private:
    mutable std::mutex _mutex;
    std::condition_variable _posted;
    std::vector<std::function<void()>> _queue;
    std::thread::id _mainThread;
    bool _closed = false;
};

}  // namespace engine
