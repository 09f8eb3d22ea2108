#include "backend/http/HttpServer.h"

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

using Router = restinio::router::express_router_t<>;
using PlainTraits = restinio::traits_t<restinio::asio_timer_manager_t, restinio::null_logger_t, Router>;
using TlsTraits = restinio::tls_traits_t<restinio::asio_timer_manager_t, restinio::null_logger_t, Router>;

// Shared with every write callback, which may run after the server object is gone (a write group
// destroyed with the io_context still calls its callback).
struct FlightState {
    std::atomic<bool> stopping{false};
    std::mutex lock{};
    std::condition_variable drained{};
    int64_t inFlight = 0;

    void Begin() {
        std::lock_guard guard(lock);
        ++inFlight;
    }
    void End() {
        std::lock_guard guard(lock);
        if (--inFlight == 0) {
            drained.notify_all();
        }
    }
    // True when every request finished before the deadline.
    bool WaitDrained(std::chrono::milliseconds timeout) {
        std::unique_lock guard(lock);
        return drained.wait_for(guard, timeout, [this] { return inFlight == 0; });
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

// Runs the pipeline for one request and writes its answer.
template <class Handle>
restinio::request_handling_status_t Serve(const std::shared_ptr<FlightState>& state,
                                          const restinio::request_handle_t& request, Handle&& handle) {
    const auto started = std::chrono::steady_clock::now();
    state->Begin();
    ApiAnswer answer;
    ApiRequest api = ToApiRequest(request);
    try {
        answer = handle(api);
    } catch (const std::exception& error) {
        BackendLog::Error("{} failed: {}", api.path, error.what());
        answer = ApiAnswer{500, Envelope::Failure(rules::Fail(rules::ErrorCode::Internal, "internal error"))};
    }
    auto response = request->create_response(StatusLine(answer.status));
    response.append_header(restinio::http_field::content_type, "application/json; charset=utf-8");
    if (state->stopping.load()) {
        response.connection_close();
    }
    response.set_body(std::move(answer.body));
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    BackendLog::Access(api.method, api.path, answer.status, milliseconds);
    response.done([state](const asio::error_code&) { state->End(); });
    return restinio::request_accepted();
}

std::unique_ptr<Router> MakeRouter(const ApiService& api, const std::shared_ptr<FlightState>& state) {
    auto router = std::make_unique<Router>();
    for (const Route& route : api.Routes()) {
        const Route* bound = &route;
        auto handler = [&api, state, bound](const restinio::request_handle_t& request, auto) {
            return Serve(state, request,
                         [&](const ApiRequest& parsed) { return api.HandleRoute(*bound, parsed); });
        };
        const std::string path(route.path);
        if (route.method == "GET") {
            router->http_get(path, std::move(handler));
        } else {
            router->http_post(path, std::move(handler));
        }
    }
    router->non_matched_request_handler([&api, state](const restinio::request_handle_t& request) {
        return Serve(state, request, [&](const ApiRequest& parsed) { return api.HandleUnmatched(parsed); });
    });
    return router;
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
                            .request_handler(MakeRouter(_api, _state))
                            // One accept at a time: this RESTinio completes concurrent accepts on
                            // the bare I/O executor, not a strand, and its connection factory's id
                            // counter is then written from several threads at once. The accepted
                            // connections are still served by every thread.
                            .concurrent_accepts_count(1)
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
        _server.reset();
    }

    uint16_t Port() const override { return _port.load(); }

  private:
    std::size_t Threads() const {
        if (_options.threads > 0) {
            return _options.threads;
        }
        return std::max<std::size_t>(1, std::thread::hardware_concurrency());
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

uint16_t HttpServer::Port() const {
    return _runner->Port();
}

std::string HttpServer::Url() const {
    const bool ipv6 = _options.host.find(':') != std::string::npos;
    return fmt::format("{}://{}{}{}:{}", _options.tls.has_value() ? "https" : "http", ipv6 ? "[" : "",
                       _options.host, ipv6 ? "]" : "", Port());
}

}  // namespace backend::http
