#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <future>
#include <mutex>

#include "engine/async/TaskCompletionSource.h"
#include "engine/async/ThreadPool.h"
#include "engine/core/Runtime.h"
#include "engine/http/CurlTransport.h"

namespace engine::http {
namespace {

// Header names are tokens; values may hold anything but line breaks and NUL, which would end the header
// early and let the rest of the value pose as headers of its own.
bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

[[noreturn]] void ThrowInvalid(const std::string& cause) {
    throw HttpRequestException(HttpRequestException::Kind::InvalidRequest, "The request could not be built.",
                               cause, 0, "HttpRequestException (invalid request): " + cause);
}

void AddHeaderLine(std::vector<std::string>& lines, const HttpHeader& header) {
    if (header.name.empty() || !std::all_of(header.name.begin(), header.name.end(), IsTokenChar)) {
        ThrowInvalid("The header name '" + header.name + "' is not valid.");
    }
    if (header.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        // The value is not repeated: it may be a token.
        ThrowInvalid("The value of the header '" + header.name + "' holds a line break or NUL.");
    }
    // "Name;" is curl's way of sending a header with an empty value ("Name:" would remove it).
    lines.push_back(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
}

std::string ResolveUrl(const std::string& base, const std::string& path) {
    CURLU* url = curl_url();
    if (url == nullptr) {
        ThrowInvalid("curl_url failed");
    }
    std::string resolved;
    CURLUcode code = CURLUE_OK;
    if (!base.empty()) {
        code = curl_url_set(url, CURLUPART_URL, base.c_str(), 0);
    }
    if (code == CURLUE_OK) {
        // With a base in the handle, a relative reference is resolved against it as a link would be.
        code = curl_url_set(url, CURLUPART_URL, path.c_str(), 0);
    }
    char* text = nullptr;
    if (code == CURLUE_OK) {
        code = curl_url_get(url, CURLUPART_URL, &text, 0);
    }
    if (code == CURLUE_OK && text != nullptr) {
        resolved = text;
    }
    curl_free(text);
    curl_url_cleanup(url);
    if (code != CURLUE_OK) {
        ThrowInvalid("The address '" + base + "' + '" + path + "' is not valid: " + curl_url_strerror(code));
    }
    return resolved;
}

void CompleteFrom(TaskCompletionSource<HttpResponse>& completion, detail::TransferOutcome outcome) {
    if (outcome.error) {
        completion.TrySetException(std::move(outcome.error));
    } else {
        completion.TrySetResult(std::move(*outcome.response));
    }
}

// Ends one count of I/O in flight of the runtime that began it. The serial guards against a runtime that
// was replaced meanwhile (its successor may live at the same address).
class IoInFlight {
  public:
    explicit IoInFlight(Runtime& runtime) : _serial(runtime.Serial()) { runtime.BeginIo(); }
    IoInFlight(const IoInFlight&) = delete;
    IoInFlight& operator=(const IoInFlight&) = delete;
    ~IoInFlight() {
        // Off the main thread the runtime must not be touched (it may be going away right now).
        if (Runtime::CurrentMainThread() != std::this_thread::get_id()) {
            return;
        }
        Runtime* runtime = Runtime::TryCurrent();
        if (runtime != nullptr && runtime->Serial() == _serial) {
            runtime->EndIo();
        }
    }

  private:
    std::uint64_t _serial;
};

// Holds the runtime's I/O count up while a main-thread send is in flight: until it resumes on the main
// thread (the wait began there) or is dropped with the client.
Task<HttpResponse> CountedAsIo(Task<HttpResponse> send, Runtime& runtime) {
    const IoInFlight inFlight(runtime);
    co_return co_await send;
}

}  // namespace

HttpClient::HttpClient(HttpClientSettings settings) : _settings(std::move(settings)) {
    _transport = std::make_shared<detail::CurlTransport>(_settings.connectTimeout, _settings.timeout,
                                                         _settings.caFile, _settings.maxResponseBytes);
    _transport->Start();
}

HttpClient::~HttpClient() {
    _transport->Stop();
}

void HttpClient::AddDefaultHeader(std::string name, std::string value) {
    std::lock_guard lock(_defaultsMutex);
    _defaultHeaders.push_back({std::move(name), std::move(value)});
}

std::vector<HttpHeader> HttpClient::DefaultHeaders() const {
    std::lock_guard lock(_defaultsMutex);
    return _defaultHeaders;
}

detail::PreparedRequest HttpClient::Prepare(HttpRequest request) const {
    detail::PreparedRequest prepared;
    prepared.method = request.method;
    prepared.url = ResolveUrl(_settings.baseAddress, request.path);
    for (const HttpHeader& header : DefaultHeaders()) {
        AddHeaderLine(prepared.headerLines, header);
    }
    for (const HttpHeader& header : request.headers) {
        AddHeaderLine(prepared.headerLines, header);
    }
    const bool carriesBody =
        request.body.has_value() && request.method != HttpMethod::Get && request.method != HttpMethod::Head;
    if (carriesBody) {
        AddHeaderLine(prepared.headerLines, {"Content-Type", request.contentType});
        prepared.body = std::move(request.body);
    }
    // No "Expect: 100-continue" round trip before a body.
    prepared.headerLines.emplace_back("Expect:");
    prepared.cancellation = std::move(request.cancellation);
    return prepared;
}

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request) {
    detail::PreparedRequest prepared;
    try {
        prepared = Prepare(std::move(request));
    } catch (...) {
        return Task<HttpResponse>::FromException(std::current_exception());
    }
    const bool onMainThread = Runtime::CurrentMainThread() == std::this_thread::get_id();
    Runtime* runtime = onMainThread ? Runtime::TryCurrent() : nullptr;
    TaskCompletionSource<HttpResponse> completion;
    if (onMainThread) {
        // Completed on the I/O thread; the waiter began on the main thread, so it continues there.
        _transport->Submit(std::move(prepared), [completion](detail::TransferOutcome outcome) mutable {
            CompleteFrom(completion, std::move(outcome));
        });
        return CountedAsIo(completion.Task(), *runtime);
    }
    // Completed on a pool worker, never on the I/O thread: a continuation that blocks must not hold up
    // the other transfers.
    _transport->Submit(std::move(prepared), [completion](detail::TransferOutcome outcome) {
        ThreadPool::Shared().Post([completion, outcome = std::move(outcome)]() mutable {
            CompleteFrom(completion, std::move(outcome));
        });
    });
    return completion.Task();
}

HttpResponse HttpClient::Send(HttpRequest request) {
    detail::PreparedRequest prepared = Prepare(std::move(request));
    auto promise = std::make_shared<std::promise<detail::TransferOutcome>>();
    std::future<detail::TransferOutcome> future = promise->get_future();
    _transport->Submit(std::move(prepared), [promise](detail::TransferOutcome outcome) {
        promise->set_value(std::move(outcome));
    });
    detail::TransferOutcome outcome = future.get();
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    return std::move(*outcome.response);
}

int HttpClient::InFlight() const {
    return _transport->InFlight();
}

}  // namespace engine::http
