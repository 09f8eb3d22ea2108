#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Task.h"
#include "engine/http/HttpClient.h"
#include "game/profile/records/LogRequest.h"

namespace Script::Profile {

// The error reports to "/api/log", all through one sender on the main thread:
// - one report in flight at a time, the oldest pending first;
// - a report already pending under the same id is not added again;
// - a report that fails (no answer, or a status other than 2xx and 4xx) is posted again after 1000 ms,
//   as a new request with the same body and id, for as long as the application runs;
// - a 2xx answer ends the report; a 4xx answer ends it too (the server will not take it; logged), except
//   429: the server is shedding load, so the report is kept and posted again after `rateLimitedWait`;
// - at most `capacity` reports wait; a new one beyond that pushes the oldest out (logged).
// The sender stops when the application quits (GlobalCancellationToken) or when stopped.
// The reports arrive already redacted and with the user token read when they were made.
class ErrorReportSender {
  public:
    static constexpr std::size_t DefaultCapacity = 100;
    static constexpr std::chrono::milliseconds DefaultRetryWait{1000};
    // The server counts reports per minute: a refused one waits long enough for its window to move on.
    static constexpr std::chrono::milliseconds DefaultRateLimitedWait{10000};
    static constexpr const char* Path = "/api/log";

    ErrorReportSender(std::shared_ptr<engine::http::HttpClient> client,
                      std::size_t capacity = DefaultCapacity,
                      std::chrono::milliseconds retryWait = DefaultRetryWait,
                      std::chrono::milliseconds rateLimitedWait = DefaultRateLimitedWait);
    ~ErrorReportSender();
    ErrorReportSender(const ErrorReportSender&) = delete;
    ErrorReportSender& operator=(const ErrorReportSender&) = delete;

    // Queues the report and starts the sender when it is idle; returns at once. Main thread only.
    void Add(LogRequest report, std::string userToken);
    // Drops what is pending, aborts the send in flight and ends the loop.
    void Stop();

    std::size_t Pending() const;

  private:
    struct State;
    static engine::Task<> Run(std::shared_ptr<State> state);

    std::shared_ptr<State> _state;
};

}  // namespace Script::Profile
