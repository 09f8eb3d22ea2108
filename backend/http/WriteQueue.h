#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "backend/storage/Storage.h"

namespace backend::http {

// Runs the write rules one at a time, without handing a lock from thread to thread, and commits them in
// groups.
//
// One at a time: SQLite has one writer at a time anyway; when request threads queued on the write
// lock, every hand-over waited for a sleeping thread to be scheduled, and that wait, not the writes, set
// the pace. Instead (flat combining) a thread that finds no writer at work becomes the writer: it runs
// its own rule at once, then every rule other threads queued meanwhile, back to back. A thread that finds
// a writer at work queues its rule and sleeps until the writer ran it. A lone request so writes on its
// own thread with no hand-over; under load one thread writes while the others parse, read and answer.
//
// In groups: the rules the writer runs in one go (at most `maxBatch`) share one database transaction
// (Storage::BeginWriteBatch), each in a savepoint of its own, so a failed rule still leaves nothing, and
// one commit makes the group durable. Nobody is answered before that commit; if it fails, every rule of
// the group fails (and none took effect). With `maxBatch` 1 every rule has a transaction of its own.
//
// After the commit the writer wakes only the group's first waiter, and each waiter wakes the next before
// it goes on: a wake is a system call, and the writer's time is what every write waits for.
//
// A caller that must not wait (a server's I/O thread) posts its rule with `Post` instead: the queue's own
// writer thread runs it, in turn with the rest, and calls its completion once the group ended, so the
// request is answered from the writer with no thread woken in between. The writer thread is woken only
// when it was idle; while it works it finds the posted rules itself.
//
// With a database of many writers (PostgreSQL) this becomes one queue per group of profiles.
class WriteQueue {
  public:
    WriteQueue(storage::Storage& storage, std::size_t maxBatch) : _storage(storage), _maxBatch(maxBatch) {}
    // Runs what was posted already, then stops the writer thread.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs `work` as the writer (on this thread or on the writer's) and answers its result once it is
    // committed; an exception it throws is rethrown here, and a failed commit throws
    // std::runtime_error.
    template <class Work>
    auto Run(Work&& work) -> std::invoke_result_t<Work&> {
        using Result = std::invoke_result_t<Work&>;
        std::optional<Result> result;
        std::exception_ptr error;
        const bool committed = Execute([&] {
            try {
                result.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error) {
            std::rethrow_exception(error);
        }
        if (!committed) {
            throw std::runtime_error("the write group could not be committed");
        }
        return std::move(*result);
    }

    // Queues `work` for the writer thread and returns at once. `done` runs on the writer thread after
    // the group of `work` ended, with whether that group was committed: nothing `work` did is visible to
    // anyone before `done(true)`, and with `done(false)` none of it took effect. Jobs run in the order
    // they were posted. Neither callback may throw.
    void Post(std::function<void()> work, std::function<void(bool committed)> done);

  private:
    struct Job {
        std::function<void()> work;         // never throws: Run catches
        bool committed = false;             // set by the writer before `finished`
        Job* next = nullptr;                // the next waiter of the same group, woken by this one
        std::binary_semaphore finished{0};  // released once the job's group ended
        // Set for a posted job: called instead of `finished`, and the job (owned by the queue) deleted.
        std::function<void(bool committed)> done{};
    };

    // Answers whether the job's group was committed.
    bool Execute(std::function<void()> work);
    // Runs one group: `own` first when given, then queued jobs. Called by the writer only.
    void RunGroup(Job* own);
    // The writer thread: whenever jobs wait and no other thread is the writer, runs them.
    void WriterLoop();

    storage::Storage& _storage;
    const std::size_t _maxBatch;
    std::mutex _lock{};
    std::deque<Job*> _jobs{};
    bool _writing = false;              // a thread is the writer
    std::condition_variable _posted{};  // wakes the writer thread
    bool _stopping = false;
    std::thread _writer{};  // started by the first Post
};

}  // namespace backend::http
