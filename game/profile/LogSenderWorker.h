#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "engine/async/CancellationTokenSource.h"
#include "engine/http/HttpClient.h"
#include "game/profile/LogTimeQueue.h"

namespace Script::Profile {

// The timing-log worker: one thread of its own that drains the timing queue in batches to
// "/api/log/front". The loop:
//   1. the quit signal (GlobalCancellationToken) is set, or the worker is stopped: end;
//   2. the queue is empty: wait, back to 1;
//   3. take every entry; none: back to 1;
//   4. post them in batches the server takes (at most MaxBatchItems entries and MaxBatchBytes of body
//      each, in order); any 2xx is success: back to 1 at once;
//   5. failure: put that batch and the ones not yet sent back behind newer entries, wait, back to 1.
// An entry too large for any batch on its own (a path of tens of kilobytes) is dropped, never retried:
// the server would refuse it for ever and hold up every entry behind it.
// The user token comes from the copy the main thread publishes (ProjectPrefsV2::ThreadSafeProfileToken),
// never from the mirror's cache. The worker shares nothing else with the main thread but the queue and
// the HTTP client (both held here too, so they outlive whichever owner goes first); it never touches
// the UI, never reports its own failures and never adds timing entries.
class LogSenderWorker {
  public:
    static constexpr std::chrono::milliseconds DefaultWait{1000};
    static constexpr const char* Path = "/api/log/front";
    // Below what the server stores of one batch (1000 entries) and its body limit (64 KiB), with room.
    static constexpr std::size_t MaxBatchItems = 500;
    static constexpr std::size_t MaxBatchBytes = 32 * 1024;

    LogSenderWorker(std::shared_ptr<LogTimeQueue> queue, std::shared_ptr<engine::http::HttpClient> client,
                    std::chrono::milliseconds wait = DefaultWait);
    ~LogSenderWorker();
    LogSenderWorker(const LogSenderWorker&) = delete;
    LogSenderWorker& operator=(const LogSenderWorker&) = delete;

    // Ends the loop: stops the waits, aborts the batch in flight, joins the thread. Harmless twice.
    void Stop();

    // Posts one batch; true on a 2xx answer, false on any other status or a failed send.
    bool SendLogTimeToServer(const std::vector<LogTimeRequestItem>& requests);

    // Cuts entries, in order, into batches within both limits; drops (and counts) any entry that alone
    // is over the byte limit.
    static std::vector<std::vector<LogTimeRequestItem>> SplitIntoBatches(
        std::vector<LogTimeRequestItem> items, std::size_t& dropped);

  private:
    void Run(std::stop_token stop);
    // The wait of steps 2 and 5; a stop ends it at once.
    void Wait(const std::stop_token& stop);

    const std::shared_ptr<LogTimeQueue> _queue;
    const std::shared_ptr<engine::http::HttpClient> _client;
    const std::chrono::milliseconds _wait;
    engine::CancellationTokenSource _sendCancel;
    std::mutex _sleepMutex;  // for the waits only; never held with the queue's lock
    std::condition_variable_any _wake;
    std::jthread _thread;
};

}  // namespace Script::Profile
