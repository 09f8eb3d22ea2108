/*
 * Carries out HTTP requests on one background thread that drives a curl multi handle, so a caller
 * never waits on the network here. Submit wraps a request in a Transfer and queues it under
 * _mutex; Run takes the queue, Begin turns each entry into an easy handle kept in _active, and
 * CollectFinished passes ended ones through Finish to Complete, which runs the callback. A
 * cancellation takes the same road as an id: Cancel queues it and Abort looks it up on the I/O
 * thread. _mutex guards just the two queues and the stop flag, while _active needs no lock because
 * the I/O thread alone uses it. Start has to follow construction before anything is sent, and Stop
 * joins the thread before the destructor frees what is left.
 */
#include "engine/http/CurlTransport.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

#include "engine/async/OperationCanceledException.h"
#include "engine/core/Log.h"
#include "engine/http/HttpRequestException.h"

namespace engine::http::detail {
namespace {

// The header keeps the handle as void* so that its users need not include curl; this restores the
// type.
CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

// Runs before the first curl_multi_init, whichever thread builds the first transport. A failure is
// logged and not retried, since call_once counts the call as done.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Never cleaned up: transfers may still run on some thread while statics go away.
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::Error("[HttpClient] curl_global_init failed");
        }
    });
}

// Strips spaces and tabs from both ends, and CR and LF from the end only, because curl hands over
// header lines with their line ending. " text/html\r\n" becomes "text/html"; a text of blanks
// becomes empty.
std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                           text[end - 1] == '\n')) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// The write error needs the extra flag: curl reports the same code whenever the body callback
// refuses data, and only OnBody knows whether the size limit was the reason.
HttpRequestException::Kind KindOf(CURLcode code, bool tooLarge) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpRequestException::Kind::Connect;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpRequestException::Kind::Timeout;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpRequestException::Kind::InvalidRequest;
        case CURLE_WRITE_ERROR:
            return tooLarge ? HttpRequestException::Kind::TooLarge : HttpRequestException::Kind::Transfer;
        default:
            return HttpRequestException::Kind::Transfer;
    }
}

std::string_view KindName(HttpRequestException::Kind kind) {
    switch (kind) {
        case HttpRequestException::Kind::Connect:
            return "connect";
        case HttpRequestException::Kind::Timeout:
            return "timeout";
        case HttpRequestException::Kind::Transfer:
            return "transfer";
        case HttpRequestException::Kind::TooLarge:
            return "too large";
        case HttpRequestException::Kind::InvalidRequest:
            return "invalid request";
    }
    // Reached only by a value outside the enumerators above; the switch has no default.
    return "transfer";
}

TransferOutcome Failed(std::exception_ptr error) {
    TransferOutcome outcome;
    outcome.error = std::move(error);
    return outcome;
}

TransferOutcome Answered(HttpResponse response) {
    TransferOutcome outcome;
    outcome.response = std::move(response);
    return outcome;
}

}  // namespace

// Everything one request needs from Submit to its end. It lives on the heap and is passed on by
// unique_ptr, so its address stays the same; curl holds that address as callback and private data,
// which is also why copying is disabled.
struct CurlTransport::Transfer {
    std::uint64_t id = 0;
    PreparedRequest request;
    TransferCallback done;
    CancellationRegistration registration;

    CURL* easy = nullptr;
    // curl uses this list without copying it, so it must stay alive as long as the easy handle may
    // send.
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    // Set when Submit creates the transfer, so the elapsed time in the diagnostics includes the
    // wait in the queue.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // The easy handle goes first because it still refers to the header list, the error buffer and
    // the request body. It must already be out of the multi handle, which the paths that end a
    // begun transfer see to.
    ~Transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        if (headers != nullptr) {
            curl_slist_free_all(headers);
        }
    }

    // Gets the body in pieces and checks the limit before appending, so the stored body never
    // exceeds maxBytes. With a limit of 10 and 8 bytes held, a piece of 2 is kept (10 is not above
    // 10), while a piece of 3 is refused whole.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (self.response.body.size() + bytes > self.maxBytes) {
            self.tooLarge = true;
            return 0;  // makes curl abort the transfer with CURLE_WRITE_ERROR
        }
        self.response.body.append(data, bytes);
        return bytes;
    }

    // Called once per header line. "Content-Type: text/html\r\n" is split at the first colon into
    // "Content-Type" and "text/html"; a repeated name gives a further entry. Lines without a name
    // before a colon, such as the blank one ending the headers, are skipped.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        const std::string_view line(data, bytes);
        if (line.starts_with("HTTP/")) {
            // A new status line: what came before belonged to an interim (1xx) answer.
            self.response.headers.clear();
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            self.response.headers.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
        }
        // Skipped lines are reported as consumed too; any other count would make curl abort the
        // transfer.
        return bytes;
    }
};

// Does not start the thread, so transfers submitted before Start wait in the queue.
CurlTransport::CurlTransport(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds timeout,
                             std::string caFile, std::size_t maxResponseBytes)
    : _connectTimeout(connectTimeout),
      _timeout(timeout),
      _caFile(std::move(caFile)),
      _maxResponseBytes(maxResponseBytes) {
    InitCurlOnce();
    _multi = curl_multi_init();
    if (_multi == nullptr) {
        throw std::runtime_error("curl_multi_init failed");
    }
}

// The order matters: Stop joins the I/O thread, then the remaining transfers free their easy
// handles, and the multi handle goes last.
CurlTransport::~CurlTransport() {
    Stop();
    // After the thread ended nothing else touches the transfers; their callbacks go unrun (dropped).
    _abandoned.clear();
    _incoming.clear();
    curl_multi_cleanup(Multi(_multi));
}

// To be called once: assigning to a thread that is still joinable ends the process, and after Stop
// a new thread would leave Run at once because _stopping is never reset. The thread uses a plain
// `this`, which holds because the destructor joins it.
void CurlTransport::Start() {
    _thread = std::thread([this] { Run(); });
}

// The wake-up cuts short a poll that could otherwise last up to a second. Because of the join it
// must be called from another thread than the I/O thread, hence not from within a completion
// callback. The joinable check makes a second call, or one without Start, pass through.
void CurlTransport::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    Wake();
    if (_thread.joinable()) {
        _thread.join();
    }
}

void CurlTransport::Wake() {
    curl_multi_wakeup(Multi(_multi));
}

// May be called from any thread, including from a completion callback, since callbacks run without
// _mutex held.
void CurlTransport::Submit(PreparedRequest request, TransferCallback done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->maxBytes = _maxResponseBytes;
    transfer->id = _nextId.fetch_add(1);
    if (transfer->request.cancellation.CanBeCanceled()) {
        // A token cancelled before Begin is seen there; one cancelled later reaches the I/O thread by id.
        transfer->registration =
            transfer->request.cancellation.Register([weak = weak_from_this(), id = transfer->id] {
                if (auto self = weak.lock()) {
                    self->Cancel(id);
                }
            });
    }
    // Counted before the transfer is queued, so that the decrement in Complete cannot come first
    // and show a negative count.
    ++_inFlight;
    {
        std::lock_guard lock(_mutex);
        // From here on the I/O thread may finish and destroy the transfer at any moment, so
        // nothing below may use it.
        _incoming.push_back(std::move(transfer));
    }
    Wake();
}

// Runs on whichever thread cancels the token, so it only records the id and leaves the curl work
// to the I/O thread. An id whose transfer has already ended does no harm.
void CurlTransport::Cancel(std::uint64_t id) {
    {
        std::lock_guard lock(_mutex);
        _cancelled.push_back(id);
    }
    Wake();
}

// The I/O thread's loop: take over new work, let curl advance, report what ended, then sleep until
// there is more to do.
void CurlTransport::Run() {
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        std::vector<std::uint64_t> cancelled;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                break;
            }
            // Swapping empties both queues in one short lock. Begin and Abort can run callbacks,
            // and a callback that calls Submit would deadlock if _mutex were still held.
            incoming.swap(_incoming);
            cancelled.swap(_cancelled);
        }
        for (auto& transfer : incoming) {
            Begin(std::move(transfer));
        }
        // Aborting comes after beginning, so an id submitted and cancelled in the same round is
        // either in _active by now or was already completed by Begin.
        for (const std::uint64_t id : cancelled) {
            Abort(id);
        }
        int running = 0;
        // Does not block: it moves each transfer as far as its socket allows and calls OnHeader
        // and OnBody from in here.
        curl_multi_perform(Multi(_multi), &running);
        CollectFinished();
        // Sleeps until a socket is ready, a curl timer is due, Wake is called or 1000 ms have
        // passed. A wake-up sent before the poll starts is remembered and makes it return at once,
        // so work queued since the swap is not left waiting.
        curl_multi_poll(Multi(_multi), nullptr, 0, 1000, nullptr);
    }
    // Transfers still running are detached without Complete, so their callbacks do not run; the
    // destructor frees them later. Those not yet begun simply stay in _incoming.
    for (auto& [id, transfer] : _active) {
        curl_multi_remove_handle(Multi(_multi), transfer->easy);
        _abandoned.push_back(std::move(transfer));
    }
    _active.clear();
}

// Builds the easy handle and adds it to the multi handle. On an early return the callback has
// already been given its error, and the transfer is destroyed with the parameter.
void CurlTransport::Begin(std::unique_ptr<Transfer> transfer) {
    if (transfer->request.cancellation.IsCancellationRequested()) {
        Complete(*transfer, Failed(std::make_exception_ptr(OperationCanceledException())));
        return;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        Complete(*transfer, Failed(std::make_exception_ptr(HttpRequestException(
                                HttpRequestException::Kind::InvalidRequest, "The request could not be built.",
                                "curl_easy_init failed", 0, "curl_easy_init failed"))));
        return;
    }
    // Stored at once so that the destructor frees the handle on the later failure path too.
    transfer->easy = easy;
    for (const std::string& line : transfer->request.headerLines) {
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    const PreparedRequest& request = transfer->request;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Lets CollectFinished get from curl's handle back to the transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // Keeps curl from using signals for time-outs, which would not suit a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Another scheme fails with CURLE_UNSUPPORTED_PROTOCOL, which KindOf turns into
    // InvalidRequest.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is the server's answer; following it would send the headers (the user token) elsewhere.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_connectTimeout.count()));
    // Limits the whole transfer, connecting included, whereas the option above limits only the
    // connection phase.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeout.count()));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host in the address.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, _caFile.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());

    // A body given with Get or Head is ignored, because setting POSTFIELDS would turn the request
    // into a POST.
    const bool sendsBody =
        request.body.has_value() && request.method != HttpMethod::Get && request.method != HttpMethod::Head;
    switch (request.method) {
        case HttpMethod::Get:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Head:
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            break;
        case HttpMethod::Post:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            break;
        default:
            // Changes only the verb; with a body, POSTFIELDS below makes curl send it as it would
            // for a POST. curl copies the string, so the temporary may go.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, std::string(MethodName(request.method)).c_str());
            break;
    }
    if (sendsBody) {
        // The body lives in the transfer, which outlives the easy handle's use of it.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    } else if (request.method == HttpMethod::Post) {
        // A POST without a body needs an explicit empty one; otherwise curl would ask its read
        // callback for data, which by default reads standard input.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    }

    if (const CURLMcode added = curl_multi_add_handle(Multi(_multi), easy); added != CURLM_OK) {
        Complete(*transfer, Failed(std::make_exception_ptr(HttpRequestException(
                                HttpRequestException::Kind::InvalidRequest, "The request could not be built.",
                                curl_multi_strerror(added), 0, curl_multi_strerror(added)))));
        return;
    }
    const std::uint64_t id = transfer->id;
    _active.emplace(id, std::move(transfer));
}

// Whichever of Abort and CollectFinished comes first takes the entry out of _active, so the other
// finds nothing and the callback runs once.
void CurlTransport::Abort(std::uint64_t id) {
    const auto found = _active.find(id);
    if (found == _active.end()) {
        return;  // finished meanwhile, or not begun yet (Begin sees the token)
    }
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    _active.erase(found);
    curl_multi_remove_handle(Multi(_multi), transfer->easy);
    Complete(*transfer, Failed(std::make_exception_ptr(OperationCanceledException())));
}

// Empties curl's queue of messages; each call yields one, and null ends the loop.
void CurlTransport::CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* raw = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
        const CURLcode result = message->data.result;  // `message` is invalid after the handle is removed
        curl_multi_remove_handle(Multi(_multi), message->easy_handle);
        const auto found = _active.find(raw->id);
        if (found == _active.end()) {
            continue;
        }
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        _active.erase(found);
        Finish(std::move(transfer), static_cast<int>(result));
    }
}

// Turns curl's result into a response or an exception. The code comes as an int because the header
// does not know curl's types.
void CurlTransport::Finish(std::unique_ptr<Transfer> transfer, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    // Means that an answer arrived, whatever its status: a 404 is delivered as a response with
    // status 404, not as an error.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        transfer->response.status = static_cast<int>(status);
        HttpResponse response = std::move(transfer->response);
        Complete(*transfer, Answered(std::move(response)));
        return;
    }

    const HttpRequestException::Kind kind = KindOf(code, transfer->tooLarge);
    long osErrno = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_OS_ERRNO, &osErrno);
    // Only a failure of the connection itself counts as a socket error; a time-out is the clock's.
    const bool socketFailure =
        kind == HttpRequestException::Kind::Connect || kind == HttpRequestException::Kind::Transfer;
    // A refused connection with OS error 111 gives 111 here; after a time-out it is 0, though the
    // diagnostics below still show the raw number.
    const int socketError = socketFailure && osErrno > 0 ? static_cast<int>(osErrno) : 0;
    const long elapsed = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - transfer->started)
                                               .count());

    std::string message;
    switch (kind) {
        case HttpRequestException::Kind::Connect:
            message = "A connection to the server could not be made.";
            break;
        case HttpRequestException::Kind::Timeout:
            message = "The request timed out.";
            break;
        case HttpRequestException::Kind::TooLarge:
            message = "The answer is larger than " + std::to_string(_maxResponseBytes) + " bytes.";
            break;
        case HttpRequestException::Kind::InvalidRequest:
            message = "The request could not be built.";
            break;
        case HttpRequestException::Kind::Transfer:
            message = "The connection failed before the answer was complete.";
            break;
    }
    // The buffer holds curl's detailed text for this transfer; when it is empty, the general text
    // for the code stands in.
    std::string cause = transfer->errorBuffer[0] != '\0' ? std::string(transfer->errorBuffer)
                                                         : std::string(curl_easy_strerror(code));
    // Has to be built before the call below, which moves message and cause away.
    std::string diagnostics =
        "HttpRequestException (" + std::string(KindName(kind)) + "): " + message + "\n  cause: " + cause +
        "\n  request: " + std::string(MethodName(transfer->request.method)) + " " + transfer->request.url +
        "\n  curl: " + curl_easy_strerror(code) + " (" + std::to_string(curlCode) + ")" +
        "\n  os error: " + std::to_string(osErrno) + "\n  elapsed: " + std::to_string(elapsed) + " ms";
    Complete(*transfer,
             Failed(std::make_exception_ptr(HttpRequestException(kind, std::move(message), std::move(cause),
                                                                 socketError, std::move(diagnostics)))));
}

// The common end of each transfer that gets an outcome. The registration is dropped first, as a
// later cancellation has nothing left to stop, and the count falls before the callback runs, so
// InFlight() called from there no longer includes this transfer.
void CurlTransport::Complete(Transfer& transfer, TransferOutcome outcome) {
    transfer.registration.Dispose();
    TransferCallback done = std::move(transfer.done);
    transfer.done = nullptr;
    --_inFlight;
    if (done) {
        try {
            done(std::move(outcome));
        } catch (const std::exception& error) {
            Log::Error("[HttpClient] A completion handler threw: {0}", error.what());
        }
    }
}

}  // namespace engine::http::detail
