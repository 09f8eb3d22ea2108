#include "backend/http/HttpServer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <restinio/all.hpp>
#include <restinio/tls.hpp>

#include "backend/BackendLog.h"
#include "backend/http/Envelope.h"

namespace backend::http {

namespace {

struct FlightState;
class Outbox;

// Routes a request by its exact path (as the pipeline's own Find does): a read runs on this I/O thread,
// a write is handed to the writer, which answers it once committed; a path or method no route has gets
// the pipeline's refusal.
class ApiRouter {
  public:
    ApiRouter(const ApiService& api, std::shared_ptr<FlightState> state, std::shared_ptr<Outbox> outbox)
        : _api(api), _state(std::move(state)), _outbox(std::move(outbox)) {}

    restinio::request_handling_status_t operator()(restinio::request_handle_t request) const;

    // The whole HTTP answer (the connection closes after it) to a request whose declared or received body
    // is over the read limit: the pipeline's own refusal of a body too large, as for any path.
    std::string OversizeAnswer(std::string_view path) const {
        ApiRequest request;
        request.path = std::string(path);
        const ApiAnswer answer = _api.HandleOversize(request);
        return fmt::format(
            "HTTP/1.1 {} {}\r\nConnection: close\r\nContent-Type: application/json; "
            "charset=utf-8\r\nContent-Length: {}\r\n\r\n{}",
            answer.status, answer.status == 200 ? "OK" : "Payload Too Large", answer.body.size(),
            answer.body);
    }

  private:
    const ApiService& _api;
    std::shared_ptr<FlightState> _state;
    std::shared_ptr<Outbox> _outbox;
};

using PlainTraits = restinio::traits_t<restinio::asio_timer_manager_t, restinio::null_logger_t, ApiRouter>;
using TlsTraits = restinio::tls_traits_t<restinio::asio_timer_manager_t, restinio::null_logger_t, ApiRouter>;

}  // namespace

}  // namespace backend::http

// RESTinio (0.6) closes a connection without a word when a request's Content-Length, or its chunked body,
// is over max_body_size: the parser stops in a callback and the connection drops. This is its own
// consume_data for our two connection types, the same but for that case, where the answer is a 413 in the
// envelope's terms, written in order after any answers still owed on the connection, and then the
// connection closes (its unread body is never read). Written against this RESTinio version: check it
// again on an upgrade.
static_assert(RESTINIO_VERSION == RESTINIO_VERSION_MAKE(0, 6, 16),
              "the oversize answer follows this RESTinio version's connection_t::consume_data");

#define WAR_BACKEND_CONSUME_DATA(TRAITS)                                                                     \
    template <>                                                                                              \
    void restinio::impl::connection_t<TRAITS>::consume_data(const char* data, std::size_t length) {          \
        auto& parser = m_input.m_parser;                                                                     \
        const auto nparsed = http_parser_execute(&parser, &(m_settings->m_parser_settings), data, length);   \
        m_input.m_buf.consumed_bytes(nparsed);                                                               \
        if (HPE_OK != parser.http_errno && HPE_PAUSED != parser.http_errno) {                                \
            const auto error = HTTP_PARSER_ERRNO(&parser);                                                   \
            /* The two callbacks that refuse a body over the limit (or one that cannot be held). */          \
            if ((error == HPE_CB_headers_complete || error == HPE_CB_body) &&                                \
                m_response_coordinator.is_able_to_get_more_messages()) {                                     \
                const auto requestId = m_response_coordinator.register_new_request();                        \
                restinio::writable_items_container_t answer;                                                 \
                answer.emplace_back(m_request_handler.OversizeAnswer(m_input.m_parser_ctx.m_header.path())); \
                write_response_parts_impl(                                                                   \
                    requestId,                                                                               \
                    response_output_flags_t{response_parts_attr_t::final_parts,                              \
                                            response_connection_attr_t::connection_close},                   \
                    write_group_t{std::move(answer)});                                                       \
                return;                                                                                      \
            }                                                                                                \
            trigger_error_and_close([&] {                                                                    \
                return fmt::format("[connection:{}] parser error {}: {}", connection_id(),                   \
                                   http_errno_name(error), http_errno_description(error));                   \
            });                                                                                              \
            return;                                                                                          \
        }                                                                                                    \
        if (m_input.m_parser_ctx.m_message_complete) {                                                       \
            on_request_message_complete();                                                                   \
        } else {                                                                                             \
            consume_message();                                                                               \
        }                                                                                                    \
    }

WAR_BACKEND_CONSUME_DATA(backend::http::PlainTraits)
WAR_BACKEND_CONSUME_DATA(backend::http::TlsTraits)
#undef WAR_BACKEND_CONSUME_DATA

namespace backend::http {

namespace {

// Shared with every write callback, which may run after the server object is gone (a write group
// destroyed with the io_context still calls its callback).
struct FlightState {
    std::atomic<bool> stopping{false};
    std::mutex lock{};  // only for the wait of WaitDrained: every request counts without it
    std::condition_variable drained{};
    std::atomic<int64_t> inFlight{0};
    std::atomic<int64_t> unanswered{0};  // begun, and not yet handed to the connection

    void Begin() {
        inFlight.fetch_add(1, std::memory_order_relaxed);
        unanswered.fetch_add(1, std::memory_order_relaxed);
    }
    void Answered() {
        if (unanswered.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard guard(lock);
            drained.notify_all();
        }
    }
    void End() {
        if (inFlight.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Under the lock, so a waiter between its check and its sleep cannot miss the wake.
            std::lock_guard guard(lock);
            drained.notify_all();
        }
    }
    // Until every request begun was handed its answer, without a deadline.
    void WaitWritesAnswered() {
        std::unique_lock guard(lock);
        drained.wait(guard, [this] { return unanswered.load(std::memory_order_acquire) == 0; });
    }
    // True when every request finished before the deadline.
    bool WaitDrained(std::chrono::milliseconds timeout) {
        std::unique_lock guard(lock);
        return drained.wait_for(guard, timeout,
                                [this] { return inFlight.load(std::memory_order_acquire) == 0; });
    }
};

restinio::http_status_line_t StatusLine(int status) {
    switch (status) {
        case 200:
            return restinio::status_ok();
        case 400:
            return restinio::status_bad_request();
        case 401:
            return restinio::status_unauthorized();
        case 404:
            return restinio::status_not_found();
        case 405:
            return restinio::status_method_not_allowed();
        case 409:
            return restinio::status_conflict();
        case 413:
            return restinio::status_payload_too_large();
        case 429:
            return restinio::status_too_many_requests();
        default:
            return restinio::status_internal_server_error();
    }
}

std::string Header(const restinio::request_handle_t& request, std::string_view name) {
    return std::string(request->header().get_field_or(name, ""));
}

ApiRequest ToApiRequest(const restinio::request_handle_t& request) {
    ApiRequest api;
    api.method = std::string(request->header().method().c_str());
    api.path = std::string(request->header().path());
    api.query = std::string(request->header().query());
    api.body = request->body();
    api.apiKey = Header(request, "X-ApiKey");
    api.appVersion = Header(request, "X-AppVersion");
    api.gameVersion = Header(request, "X-GameVersion");
    api.deviceId = Header(request, "X-DeviceId");
    api.userToken = Header(request, "X-UserToken");
    api.remoteAddress = request->remote_endpoint().address().to_string();
    return api;
}

ApiAnswer InternalError(std::string_view path, const std::exception& error) {
    BackendLog::Error("{} failed: {}", path, error.what());
    return ApiAnswer{500, Envelope::Failure(rules::Fail(rules::ErrorCode::Internal, "internal error"))};
}

// Writes the answer to a request in flight, and its access line first. Called on an I/O thread only (the
// writer's answers come through the Outbox), so the writer never waits for the log.
void Send(const std::shared_ptr<FlightState>& state, const restinio::request_handle_t& request,
          std::chrono::steady_clock::time_point started, ApiAnswer answer) {
    auto response = request->create_response(StatusLine(answer.status));
    response.append_header(restinio::http_field::content_type, "application/json; charset=utf-8");
    if (state->stopping.load()) {
        response.connection_close();
    }
    response.set_body(std::move(answer.body));
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    BackendLog::Access(request->header().method().c_str(), request->header().path(), answer.status,
                       milliseconds);
    response.done([state](const asio::error_code&) { state->End(); });
}

// The writer's answers, handed to the I/O threads a group at a time: waking an I/O thread is a system
// call, and the writer's time is what every write waits for. The first answer put in an empty outbox
// posts one flush; the others of the group join it. Sent from an I/O thread, an answer reaches its
// connection with no further wake.
class Outbox : public std::enable_shared_from_this<Outbox> {
  public:
    explicit Outbox(asio::io_context& io) : _io(io) {}

    void Put(std::function<void()> send) {
        bool first = false;
        {
            std::lock_guard guard(_lock);
            first = _sends.empty();
            _sends.push_back(std::move(send));
        }
        if (first) {
            asio::post(_io, [self = shared_from_this()] { self->Flush(); });
        }
    }

  private:
    void Flush() {
        std::vector<std::function<void()>> sends;
        {
            std::lock_guard guard(_lock);
            sends.swap(_sends);
        }
        for (auto& send : sends) {
            send();
        }
    }

    asio::io_context& _io;
    std::mutex _lock{};
    std::vector<std::function<void()>> _sends{};
};

// Answers on this thread.
template <class Handle>
restinio::request_handling_status_t Serve(const std::shared_ptr<FlightState>& state,
                                          const restinio::request_handle_t& request, Handle&& handle) {
    const auto started = std::chrono::steady_clock::now();
    state->Begin();
    ApiAnswer answer;
    try {
        answer = handle(ToApiRequest(request));
    } catch (const std::exception& error) {
        answer = InternalError(request->header().path(), error);
    }
    Send(state, request, started, std::move(answer));
    state->Answered();
    return restinio::request_accepted();
}

restinio::request_handling_status_t ApiRouter::operator()(restinio::request_handle_t request) const {
    const Route* route = _api.Find(request->header().path());
    if (route == nullptr || route->method != request->header().method().c_str()) {
        return Serve(_state, request,
                     [this](const ApiRequest& parsed) { return _api.HandleUnmatched(parsed); });
    }
    // A write is answered by the writer once its group is committed, while this I/O thread serves others.
    const auto started = std::chrono::steady_clock::now();
    _state->Begin();
    try {
        _api.HandleRouteAsync(
            *route, ToApiRequest(request),
            [state = _state, outbox = _outbox, request, started](ApiService::AnswerMaker answer) {
                // The answer's text is written on the I/O thread that sends it, not on the writer.
                outbox->Put([state, request, started, answer = std::move(answer)] {
                    Send(state, request, started, answer());
                });
                state->Answered();
            });
    } catch (const std::exception& error) {
        Send(_state, request, started, InternalError(request->header().path(), error));
        _state->Answered();
    }
    return restinio::request_accepted();
}

}  // namespace

class HttpServer::Runner {
  public:
    virtual ~Runner() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual uint16_t Port() const = 0;
};

namespace {

template <class Traits>
class RunnerOf final : public HttpServer::Runner {
  public:
    RunnerOf(const HttpServerOptions& options, const ApiService& api) : _options(options), _api(api) {}

    ~RunnerOf() override { Stop(); }

    void Start() override {
        auto settings = restinio::server_settings_t<Traits>{}
                            .address(_options.host)
                            .port(_options.port)
                            .request_handler(std::make_unique<ApiRouter>(_api, _state, _outbox))
                            // One accept at a time: this RESTinio completes concurrent accepts on
                            // the bare I/O executor, not a strand, and its connection factory's id
                            // counter is then written from several threads at once. The accepted
                            // connections are still served by every thread.
                            .concurrent_accepts_count(1)
                            .max_pipelined_requests(_options.maxPipelinedRequests)
                            .incoming_http_msg_limits(
                                restinio::incoming_http_msg_limits_t{}.max_body_size(_options.readLimitBytes))
                            .acceptor_post_bind_hook([this](asio::ip::tcp::acceptor& acceptor) {
                                _port.store(acceptor.local_endpoint().port());
                            });
        if constexpr (std::is_same_v<Traits, TlsTraits>) {
            asio::ssl::context tls{asio::ssl::context::tls_server};
            tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                            asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                            asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
            try {
                tls.use_certificate_chain_file(_options.tls->certificate);
                tls.use_private_key_file(_options.tls->privateKey, asio::ssl::context::pem);
            } catch (const std::exception& error) {
                throw std::runtime_error(
                    fmt::format("cannot load the TLS certificate or key: {}", error.what()));
            }
            settings.tls_context(std::move(tls));
        }
        _server = std::make_unique<restinio::http_server_t<Traits>>(restinio::external_io_context(_io),
                                                                    std::move(settings));

        // Open on the io_context's own threads, then wait for the outcome here.
        std::promise<void> opened;
        auto result = opened.get_future();
        _server->open_async([&opened] { opened.set_value(); },
                            [&opened](std::exception_ptr error) { opened.set_exception(error); });
        for (std::size_t i = 0; i < Threads(); ++i) {
            _threads.emplace_back([this] { RunLoop(); });
        }
        try {
            result.get();
        } catch (const std::exception& error) {
            _io.stop();
            JoinThreads();
            throw std::runtime_error(
                fmt::format("cannot listen on {}:{}: {}", _options.host, _options.port, error.what()));
        }
        _running = true;
    }

    void Stop() override {
        if (!_running.exchange(false)) {
            return;
        }
        _state->stopping.store(true);
        std::promise<void> closed;
        auto result = closed.get_future();
        _server->close_async([&closed] { closed.set_value(); },
                             [&closed](std::exception_ptr error) { closed.set_exception(error); });
        try {
            result.get();
        } catch (const std::exception& error) {
            BackendLog::Error("closing the listener failed: {}", error.what());
        }
        if (!_state->WaitDrained(_options.drainTimeout)) {
            BackendLog::Warning("stopping with requests still in flight after {} ms",
                                _options.drainTimeout.count());
        }
        _io.stop();
        JoinThreads();
        // The writer may still answer a request left in flight: it hands the answer to this io_context,
        // which must outlive that (the handed answer is then dropped unsent). A write never waits longer
        // than the storage's own lock timeout.
        _state->WaitWritesAnswered();
        _server.reset();
    }

    uint16_t Port() const override { return _port.load(); }

  private:
    std::size_t Threads() const {
        if (_options.threads > 0) {
            return _options.threads;
        }
        return HttpServer::DefaultThreads(std::thread::hardware_concurrency());
    }

    void RunLoop() {
        try {
            _io.run();
        } catch (const std::exception& error) {
            BackendLog::Error("a server thread stopped: {}", error.what());
        }
    }

    void JoinThreads() {
        for (std::thread& thread : _threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
        _threads.clear();
    }

    HttpServerOptions _options;
    const ApiService& _api;
    std::shared_ptr<FlightState> _state = std::make_shared<FlightState>();
    asio::io_context _io{};
    std::shared_ptr<Outbox> _outbox = std::make_shared<Outbox>(_io);
    std::unique_ptr<restinio::http_server_t<Traits>> _server{};
    std::vector<std::thread> _threads{};
    std::atomic<uint16_t> _port{0};
    std::atomic<bool> _running{false};
};

}  // namespace

HttpServer::HttpServer(HttpServerOptions options, const ApiService& api) : _options(std::move(options)) {
    if (_options.tls.has_value()) {
        _runner = std::make_unique<RunnerOf<TlsTraits>>(_options, api);
    } else {
        _runner = std::make_unique<RunnerOf<PlainTraits>>(_options, api);
    }
}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Start() {
    _runner->Start();
}

void HttpServer::Stop() {
    _runner->Stop();
}

std::size_t HttpServer::DefaultThreads(std::size_t cores) {
    return std::clamp<std::size_t>((cores + 1) / 2, 2, 8);
}

uint16_t HttpServer::Port() const {
    return _runner->Port();
}

std::string HttpServer::Url() const {
    const bool ipv6 = _options.host.find(':') != std::string::npos;
    return fmt::format("{}://{}{}{}:{}", _options.tls.has_value() ? "https" : "http", ipv6 ? "[" : "",
                       _options.host, ipv6 ? "]" : "", Port());
}

}  // namespace backend::http
