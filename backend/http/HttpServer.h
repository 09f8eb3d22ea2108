#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/http/ApiService.h"

namespace backend::http {

struct TlsFiles {
    std::string certificate{};  // PEM, the chain
    std::string privateKey{};   // PEM
};

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;        // 0: a free port, chosen by the system
    std::size_t threads = 0;  // 0: HttpServer::DefaultThreads of the machine's cores
    // Requests a connection may send ahead of their answers (HTTP pipelining); answered in order.
    std::size_t maxPipelinedRequests = 16;
    std::optional<TlsFiles> tls{};
    // How long Stop() waits for the requests in flight before it closes what is left.
    std::chrono::milliseconds drainTimeout{10000};
    // Bodies up to this size are read and then judged by the pipeline (over its limit: code 413); a
    // larger one (declared or sent) is answered 413 unread, and the connection closes.
    std::size_t readLimitBytes = 1024 * 1024;
};

// The RESTinio server in front of the pipeline: HTTP/1.1 with keep-alive, on a pool of threads that
// run one asio io_context, routing by the exact path. A read runs to the end on its I/O thread
// (the storage is synchronous); a write is queued for the writer thread, which answers it once its group
// is committed, so no I/O thread ever waits for the writer. A request is in flight from the call of its
// handler until its answer is written.
class HttpServer {
  public:
    HttpServer(HttpServerOptions options, const ApiService& api);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts serving; returns once the socket listens. Throws std::runtime_error when it
    // cannot (address in use, unreadable certificate).
    void Start();
    // Stops accepting, lets the requests in flight finish (up to the drain timeout), then stops the
    // threads. Answers written while stopping ask the client to close the connection. Idempotent.
    void Stop();

    uint16_t Port() const;
    // "http://HOST:PORT", or https with TLS.
    std::string Url() const;

    // The I/O threads for `cores` cores: half of them (rounded up), from 2 to 8. The threads share one
    // event queue and wake each other for its work; past about eight, those wake-ups (futex calls and
    // context switches) cost more than the threads serve, and they take the cores the writer needs. On
    // 15 cores 8 threads served the profile loads 1.7 times as fast as 4 and the fights as fast as 4,
    // while 15 threads were slower at both.
    static std::size_t DefaultThreads(std::size_t cores);

    class Runner;

  private:
    HttpServerOptions _options;
    std::unique_ptr<Runner> _runner;
};

}  // namespace backend::http
