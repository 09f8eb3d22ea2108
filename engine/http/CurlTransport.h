#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"

namespace engine::http {
struct HttpClientSettings;
}

namespace engine::http::detail {

// How one transfer ended: exactly one of the two is set.
struct TransferOutcome {
    std::optional<HttpResponse> response;
    std::exception_ptr error;
};

// Called once, on the I/O thread, when the transfer ends. Never called for a transfer still running
// when the transport stops: its callback is destroyed unrun (after the I/O thread has ended).
using TransferCallback = std::function<void(TransferOutcome)>;

// A request checked and put into the transport's terms: the full address and the header lines.
struct PreparedRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::string> headerLines;
    std::optional<std::string> body;
    CancellationToken cancellation;
};

// The curl multi handle and the one thread that drives it. Other threads hand transfers over through a
// locked queue and wake the thread; every curl call on the multi handle and the easy handles happens
// on that thread.
class CurlTransport : public std::enable_shared_from_this<CurlTransport> {
  public:
    CurlTransport(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds timeout,
                  std::string caFile, std::size_t maxResponseBytes);
    ~CurlTransport();
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Start();
    void Submit(PreparedRequest request, TransferCallback done);
    // Ends the I/O thread and waits for it; what is in flight is abandoned. Harmless twice.
    void Stop();

    int InFlight() const { return _inFlight.load(); }

  private:
    struct Transfer;

    void Run();
    void Begin(std::unique_ptr<Transfer> transfer);
    void Abort(std::uint64_t id);
    void CollectFinished();
    void Finish(std::unique_ptr<Transfer> transfer, int curlCode);
    void Complete(Transfer& transfer, TransferOutcome outcome);
    void Cancel(std::uint64_t id);
    void Wake();

    const std::chrono::milliseconds _connectTimeout;
    const std::chrono::milliseconds _timeout;
    const std::string _caFile;
    const std::size_t _maxResponseBytes;

    mutable std::mutex _mutex;
    std::deque<std::unique_ptr<Transfer>> _incoming;
    std::vector<std::uint64_t> _cancelled;
    bool _stopping = false;

    void* _multi = nullptr;                                                // CURLM*
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> _active;  // I/O thread only
    std::vector<std::unique_ptr<Transfer>> _abandoned;                     // filled when the thread ends
    std::atomic<int> _inFlight{0};
    std::atomic<std::uint64_t> _nextId{1};
    std::thread _thread;
};

}  // namespace engine::http::detail
