#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// A loopback HTTP server for the client's error paths: every path answers what the test scripts for it
// (a status, a body, a delay, or no answer at all), and every request is recorded as it arrived.
// Runs on its own threads from construction until destruction; Stop() and Start() take it off and
// back onto the same port, so a client sees a refused connection in between.
class FaultServer {
  public:
    using HeaderField = std::pair<std::string, std::string>;

    struct Answer {
        int status = 200;
        std::string body;
        // Added to the answer; "Content-Type: application/json" unless the list names one.
        std::vector<HeaderField> headers;
        // Waited before answering (on the server's timer, never blocking other requests).
        std::chrono::milliseconds delay{0};
        // Never answered: the request waits until the client gives up or the server stops.
        bool stall = false;

        static Answer Json(std::string body, int status = 200);
        static Answer Status(int status, std::string body = {});
        static Answer Stall();
        Answer& After(std::chrono::milliseconds wait);
    };

    struct Request {
        std::string method;
        std::string target;  // path with its query
        std::string path;
        std::string query;
        std::vector<HeaderField> headers;
        std::string body;
        std::chrono::steady_clock::time_point arrived;

        // The first header of that name, compared without regard to case.
        std::optional<std::string> Header(std::string_view name) const;
    };

    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::uint16_t Port() const;
    // "http://127.0.0.1:PORT"
    std::string BaseAddress() const;

    // The answers of one path (the request's path without its query, or its full target when scripted
    // so), given in turn to its requests; the last one repeats.
    void Script(std::string path, std::vector<Answer> answers);
    void Script(std::string path, Answer answer);
    // For unscripted paths; a 404 with an empty body unless set.
    void SetFallback(Answer answer);

    std::vector<Request> Requests() const;
    std::vector<Request> RequestsTo(std::string_view path) const;
    int CountTo(std::string_view path) const;
    // Blocks until `path` has seen `count` requests; false when `timeout` passed first.
    bool WaitForRequests(std::string_view path, int count, std::chrono::milliseconds timeout) const;
    void ClearRequests();

    // Stops listening and drops every connection, stalled requests included.
    void Stop();
    // Listens on the same port again.
    void Start();
    bool IsRunning() const;

    // A loopback port on which nothing listens (a connection to it is refused).
    static std::uint16_t UnusedPort();

  private:
    struct State;
    struct Runner;
    std::shared_ptr<State> _state;
    std::unique_ptr<Runner> _runner;
};

}  // namespace test_support
