/*
 * Serves scripted answers over HTTP and keeps a record of the requests. State holds the scripts,
 * the record and the port; Runner holds the listening server and its two threads, which pass each
 * request through Handle(), State::Take() and, unless it stalls, Respond(). Stop() destroys only
 * the Runner, so a later Start() goes on with the same scripts, record and port. The test's thread
 * and the server's threads meet in State, whose mutex guards its data.
 */
#include "tests/support/FaultServer.h"

#include <restinio/all.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

const char* ReasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        // A code missing from the list still goes out with its own number; only the phrase is
        // generic.
        default:
            return "Status";
    }
}

}  // namespace

FaultServer::Answer FaultServer::Answer::Json(std::string body, int status) {
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

FaultServer::Answer FaultServer::Answer::Status(int status, std::string body) {
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

FaultServer::Answer FaultServer::Answer::Stall() {
    Answer answer;
    answer.stall = true;
    return answer;
}

FaultServer::Answer& FaultServer::Answer::After(std::chrono::milliseconds wait) {
    delay = wait;
    // Returned for chaining, as in Answer::Json("{}").After(wait); the result refers to the same
    // Answer, so it must be copied before a temporary one ends.
    return *this;
}

std::optional<std::string> FaultServer::Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoringCase(key, name)) {
            // A header sent with an empty value gives an empty string, which differs from the
            // nullopt of an absent one.
            return value;
        }
    }
    return std::nullopt;
}

struct FaultServer::State {
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::map<std::string, std::vector<Answer>, std::less<>> scripts;
    // How many answers each script has handed out, under the script's own key: requests to
    // "/a?x=1" and "/a?x=2" that both fall back to the script "/a" share one count.
    std::map<std::string, std::size_t, std::less<>> given;
    Answer fallback = Answer::Status(404);
    std::vector<Request> requests;
    std::uint16_t port = 0;

    // Records the request and picks its answer, in one step so that the order of the record is the
    // order in which answers were chosen.
    Answer Take(Request request) {
        std::lock_guard lock(mutex);
        Answer answer = fallback;
        // The full target wins over the bare path, so "/a?x=1" can have its own script beside
        // "/a".
        auto script = scripts.find(request.target);
        if (script == scripts.end()) {
            script = scripts.find(request.path);
        }
        // An empty script gets the fallback; without this check, size() - 1 below would wrap
        // around.
        if (script != scripts.end() && !script->second.empty()) {
            std::size_t& index = given[script->first];
            // With two answers the index runs 0, 1, 2, ... and is capped at 1, so the third
            // request gets the second answer again.
            answer = script->second[std::min(index, script->second.size() - 1)];
            ++index;
        }
        requests.push_back(std::move(request));
        // Wakes WaitForRequests(). The request is recorded before it is answered, so stalled and
        // delayed ones count as well.
        arrived.notify_all();
        return answer;
    }
};

struct FaultServer::Runner {
    using Server = restinio::http_server_t<restinio::default_traits_t>;

    std::shared_ptr<State> state;
    // Declared before the server and the stalled requests, so it is destroyed after them.
    asio::io_context context;
    std::unique_ptr<Server> server;
    std::vector<std::thread> threads;
    std::mutex stalledMutex;
    std::vector<restinio::request_handle_t> stalled;

    explicit Runner(std::shared_ptr<State> shared) : state(std::move(shared)) {
        std::uint16_t port = 0;
        {
            std::lock_guard lock(state->mutex);
            // Zero on the first start, which lets the system choose; later the port of the earlier
            // run. The lock ends with this block because the bind hook below takes the same mutex.
            port = state->port;
        }
        auto settings = restinio::server_settings_t<restinio::default_traits_t>{}
                            .address("127.0.0.1")
                            .port(port)
                            // A stalled request must outwait the client's own time-out.
                            .handle_request_timeout(std::chrono::hours(1))
                            .acceptor_post_bind_hook([this](asio::ip::tcp::acceptor& acceptor) {
                                std::lock_guard lock(state->mutex);
                                state->port = acceptor.local_endpoint().port();
                            })
                            .request_handler([this](restinio::request_handle_t request) {
                                return Handle(std::move(request));
                            });
        server = std::make_unique<Server>(restinio::external_io_context(context), std::move(settings));
        // Opened before the threads start: run() returns as soon as the context has no work, and
        // the pending accept is that work. The port is also known by the time the constructor
        // returns.
        server->open_sync();
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([this] { context.run(); });
        }
    }

    ~Runner() {
        // The handlers use this object, so the threads are joined before anything they touch goes
        // away. Stopping the context also leaves delayed answers unsent.
        context.stop();
        for (std::thread& thread : threads) {
            thread.join();
        }
        {
            std::lock_guard lock(stalledMutex);
            stalled.clear();
        }
        server.reset();
    }

    restinio::request_handling_status_t Handle(restinio::request_handle_t request) {
        Request record;
        record.method = request->header().method().c_str();
        record.target = request->header().request_target();
        record.path = std::string(request->header().path());
        record.query = std::string(request->header().query());
        request->header().for_each_field([&record](const restinio::http_header_field_t& field) {
            record.headers.emplace_back(field.name(), field.value());
        });
        record.body = request->body();
        // Taken before the lock in Take(), so two requests arriving together may be recorded in
        // the other order than their times.
        record.arrived = std::chrono::steady_clock::now();

        Answer answer = state->Take(std::move(record));
        if (answer.stall) {
            std::lock_guard lock(stalledMutex);
            // Holding the handle keeps the request open without a response; request_accepted()
            // tells the library that one may come later. The thread is free for other requests at
            // once.
            stalled.push_back(std::move(request));
            return restinio::request_accepted();
        }
        if (answer.delay.count() > 0) {
            auto timer = std::make_shared<asio::steady_timer>(context, answer.delay);
            // The handler holds its own timer, as destroying the timer at the end of this function
            // would cancel the wait. It also copies the request handle and the answer, which are
            // needed after Handle() has returned.
            timer->async_wait([timer, request, answer](const asio::error_code& error) {
                if (!error) {
                    Respond(request, answer);
                }
            });
            return restinio::request_accepted();
        }
        Respond(request, answer);
        return restinio::request_accepted();
    }

    static void Respond(const restinio::request_handle_t& request, const Answer& answer) {
        auto response = request->create_response(restinio::http_status_line_t(
            restinio::http_status_code_t(static_cast<std::uint16_t>(answer.status)),
            ReasonOf(answer.status)));
        // The default type is added only when the script names none, in whatever case, so the two
        // do not compete.
        const bool namesType =
            std::any_of(answer.headers.begin(), answer.headers.end(),
                        [](const HeaderField& h) { return EqualsIgnoringCase(h.first, "Content-Type"); });
        if (!namesType) {
            response.append_header(restinio::http_field::content_type, "application/json");
        }
        for (const auto& [name, value] : answer.headers) {
            response.append_header(name, value);
        }
        response.set_body(answer.body);
        response.done();
    }
};

FaultServer::FaultServer() : _state(std::make_shared<State>()) {
    Start();
}

FaultServer::~FaultServer() {
    Stop();
}

std::uint16_t FaultServer::Port() const {
    std::lock_guard lock(_state->mutex);
    return _state->port;
}

std::string FaultServer::BaseAddress() const {
    return "http://127.0.0.1:" + std::to_string(Port());
}

void FaultServer::Script(std::string path, std::vector<Answer> answers) {
    std::lock_guard lock(_state->mutex);
    // Scripting a path anew starts its sequence from the first answer. The erase comes first
    // because the next line moves the path away.
    _state->given.erase(path);
    _state->scripts[std::move(path)] = std::move(answers);
}

void FaultServer::Script(std::string path, Answer answer) {
    Script(std::move(path), std::vector<Answer>{std::move(answer)});
}

void FaultServer::SetFallback(Answer answer) {
    std::lock_guard lock(_state->mutex);
    _state->fallback = std::move(answer);
}

std::vector<FaultServer::Request> FaultServer::Requests() const {
    std::lock_guard lock(_state->mutex);
    // A copy made under the lock, so the caller can walk through it while new requests arrive.
    return _state->requests;
}

std::vector<FaultServer::Request> FaultServer::RequestsTo(std::string_view path) const {
    std::lock_guard lock(_state->mutex);
    std::vector<Request> matching;
    for (const Request& request : _state->requests) {
        // "/a" also matches "/a?x=1" through its path, while "/a?x=1" matches that exact target
        // only.
        if (request.path == path || request.target == path) {
            matching.push_back(request);
        }
    }
    return matching;
}

int FaultServer::CountTo(std::string_view path) const {
    return static_cast<int>(RequestsTo(path).size());
}

bool FaultServer::WaitForRequests(std::string_view path, int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_state->mutex);
    // Counts the whole record since the last ClearRequests(), so requests that came before the
    // call count and it may return at once. The matching is repeated here because RequestsTo()
    // would lock the mutex already held.
    return _state->arrived.wait_for(lock, timeout, [&] {
        const auto seen = std::count_if(_state->requests.begin(), _state->requests.end(),
                                        [&](const Request& r) { return r.path == path || r.target == path; });
        return seen >= count;
    });
}

void FaultServer::ClearRequests() {
    std::lock_guard lock(_state->mutex);
    // The scripts keep their position: after two requests the next one still gets the third
    // answer.
    _state->requests.clear();
}

void FaultServer::Stop() {
    // Joins the server's threads before returning. Port() keeps answering the old port, and a
    // second call does nothing.
    _runner.reset();
}

void FaultServer::Start() {
    if (!_runner) {
        // Returns with the port bound; the Runner reads the port to use from the shared state.
        _runner = std::make_unique<Runner>(_state);
    }
}

bool FaultServer::IsRunning() const {
    return _runner != nullptr;
}

std::uint16_t FaultServer::UnusedPort() {
    // Below the kernel's ephemeral range: the source ports of the many connections tests make, and
    // every bind to port 0, come from that range, so a port taken from beneath it stays free until the
    // test binds it (only another test drawing the same random port could take it).
    int ephemeralLow = 32768;
    if (std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range"); range) {
        range >> ephemeralLow;
    }
    asio::io_context context;
    if (ephemeralLow > 10000) {
        std::mt19937 draw(std::random_device{}());
        // With a range starting at 32768 the draw covers 10000 to 32767. A range starting at 10000
        // or lower skips the draw and uses the port 0 bind at the end.
        std::uniform_int_distribution<int> ports(10000, ephemeralLow - 1);
        for (int attempt = 0; attempt < 64; ++attempt) {
            const auto port = static_cast<std::uint16_t>(ports(draw));
            asio::ip::tcp::acceptor acceptor(context);
            asio::error_code error;
            acceptor.open(asio::ip::tcp::v4(), error);
            if (!error) {
                // A bind that fails, for instance because the port is taken, leads to another
                // draw. On success the acceptor closes on return, never having listened.
                acceptor.bind(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
            }
            if (!error) {
                return port;
            }
        }
    }
    // Bound and closed again: nothing listens there.
    asio::ip::tcp::acceptor acceptor(context,
                                     asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace test_support
