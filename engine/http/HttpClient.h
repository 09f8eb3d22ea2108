#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpRequestException.h"
#include "engine/http/HttpResponse.h"

namespace engine::http {

struct HttpClientSettings {
    // Where relative request paths lead, e.g. "https://backend.example:443".
    std::string baseAddress;
    std::chrono::milliseconds connectTimeout{10000};
    // For the whole exchange, connect included.
    std::chrono::milliseconds timeout{30000};
    // Certificates to trust instead of the system's (tests with their own authority). Verification of
    // the peer and of the host name is always on.
    std::string caFile;
    // A larger answer fails the request rather than growing memory without bound.
    std::size_t maxResponseBytes = 16 * 1024 * 1024;
};

namespace detail {
class CurlTransport;
struct PreparedRequest;
}  // namespace detail

// An HTTP/1.1 client on libcurl with one I/O thread of its own that runs every transfer of this client
// (any number at once, connections kept alive and reused). Redirects are answers, never followed.
//
// Completion:
// - SendAsync called on the main thread completes there, in the Continuations phase, and counts as I/O
//   in flight for the runtime (Runtime::BeginIo/EndIo) meanwhile;
// - called on any other thread it completes on a worker of the shared thread pool, where a coroutine
//   that awaits it continues inline;
// - Send blocks the calling worker thread (never call it on the main thread).
// Failures: a complete answer is an HttpResponse whatever its status; everything else fails with
// HttpRequestException (OperationCanceledException when the request's token was cancelled).
//
// Thread-safe. Destroying the client aborts what is still in flight and drops those tasks without
// completing them (whoever awaits them is dropped too), so hold the client until its sends are done.
class HttpClient {
  public:
    explicit HttpClient(HttpClientSettings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientSettings& Settings() const { return _settings; }
    const std::string& BaseAddress() const { return _settings.baseAddress; }

    // Sent with every later request, in the order added, before the request's own headers.
    void AddDefaultHeader(std::string name, std::string value);
    std::vector<HttpHeader> DefaultHeaders() const;

    Task<HttpResponse> SendAsync(HttpRequest request);
    HttpResponse Send(HttpRequest request);

    // Transfers started and not yet finished.
    int InFlight() const;

  private:
    // Checks the request and puts it into the transport's terms; throws HttpRequestException.
    detail::PreparedRequest Prepare(HttpRequest request) const;

    const HttpClientSettings _settings;
    mutable std::mutex _defaultsMutex;
    std::vector<HttpHeader> _defaultHeaders;
    std::shared_ptr<detail::CurlTransport> _transport;
};

}  // namespace engine::http
