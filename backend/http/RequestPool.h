#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backend::http {

// Threads of their own for the requests that wait for the writer (WriteQueue), so that the server's I/O
// threads, which every read needs, are never the ones asleep in the write queue. Jobs run in the order
// they were posted, on whichever thread is free; a job must not throw.
class RequestPool {
  public:
    explicit RequestPool(std::size_t threads);
    ~RequestPool();
    RequestPool(const RequestPool&) = delete;
    RequestPool& operator=(const RequestPool&) = delete;

    void Post(std::function<void()> job);
    // Runs what is queued already, then joins the threads; later posts are dropped. Idempotent.
    void Stop();

  private:
    void Run();

    std::mutex _lock{};
    std::condition_variable _wake{};
    std::deque<std::function<void()>> _jobs{};
    bool _stopping = false;
    std::vector<std::thread> _threads{};
};

}  // namespace backend::http
