/*
 * Drives HttpClient against a scripted FaultServer and checks both ends: the request as the server
 * received it, and the response or exception handed back to the caller. Most tests start
 * SendAndRecord as a coroutine on the main thread, and Exchange steps the runtime until that
 * coroutine has filled an Outcome. A main-thread send resumes inside a frame, so such a test has
 * to keep pumping frames instead of blocking on the result. Sends from a pool worker and the
 * blocking Send finish without frames, so their tests simply wait. Each test scripts the paths it
 * needs answered before it sends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <thread>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/ThreadPool.h"
#include "engine/async/ThreadSwitch.h"
#include "engine/http/HttpClient.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/support/FaultServer.h"
#include "tests/support/IoPump.h"

namespace engine::http {
namespace {

using test_support::FaultServer;
using test_support::PumpUntil;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// What a main-thread coroutine saw of one send.
struct Outcome {
    // Empty until the send returns, and still empty when it threw, so tests look at error before
    // they dereference this.
    std::optional<HttpResponse> response;
    // Null when SendAsync returned normally. An HTTP status such as 500 also leaves it null,
    // because that is an answer and not a failure.
    std::exception_ptr error;
    std::thread::id thread;
    // Starts as a phase other than Continuations, so a value that was never written cannot satisfy
    // the test that expects Continuations.
    FramePhase phase = FramePhase::Input;
    // Written last, so once it is true the other fields are final. It can be a plain bool because
    // the coroutine resumes on the same thread that pumps frames and polls it.
    bool done = false;
};

// The coroutine keeps using client and outcome after the call has returned, so outcome must
// outlive it. The request is taken by value and therefore lives in the coroutine frame. Catching
// everything lets a failed send still reach the lines below; otherwise done would stay false and
// the pump would wait in vain.
Task<> SendAndRecord(HttpClient* client, HttpRequest request, Outcome* outcome) {
    try {
        outcome->response = co_await client->SendAsync(std::move(request));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    // Read after the await on the success and the failure path alike, so thread and phase describe
    // where the continuation ran, not where the send was started.
    outcome->thread = std::this_thread::get_id();
    outcome->phase = Runtime::Current().CurrentPhase();
    outcome->done = true;
}

// Rethrows the stored exception to get at its concrete type and returns a copy. The error must not
// be null, which is why callers assert that first. An exception of another type is not caught here
// and propagates into the test.
template <typename E>
E ErrorAs(const Outcome& outcome) {
    try {
        std::rethrow_exception(outcome.error);
    } catch (const E& error) {
        return error;
    }
}

class HttpClientTest : public ::testing::Test {
  protected:
    // Sets the address alone. Tests that need a short timeout or a small size limit change the
    // returned copy before building the client, since the client takes its settings at
    // construction.
    HttpClientSettings SettingsFor(const std::string& base) {
        HttpClientSettings settings;
        settings.baseAddress = base;
        return settings;
    }

    // Sends from a main-thread coroutine and runs frames until it has its outcome.
    Outcome Exchange(HttpClient& client, HttpRequest request) {
        Outcome outcome;
        Task<> task = SendAndRecord(&client, std::move(request), &outcome);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
        // task stays in scope while frames run, and the coroutine writes straight into the local
        // outcome.
        EXPECT_TRUE(PumpUntil(_runtime.Get(), [&] { return outcome.done; }));
        return outcome;
    }

    // Declared before the server, so it is built first and destroyed last. The clients are locals
    // of the tests and are gone before either of them.
    testing::SteppedRuntime _runtime;
    FaultServer _server;
};

TEST_F(HttpClientTest, PostCarriesDefaultHeadersThenItsOwnAndTheBody) {
    _server.Script("/api/thing", FaultServer::Answer::Json(R"({"ok":true})", 201));
    HttpClient client(SettingsFor(_server.BaseAddress()));
    client.AddDefaultHeader("X-First", "1");
    client.AddDefaultHeader("X-Second", "two");

    const Outcome outcome =
        Exchange(client, HttpRequest::Post("/api/thing?x=1", R"({"a":1})").WithHeader("X-Own", "mine"));

    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.response->status, 201);
    EXPECT_TRUE(outcome.response->IsSuccessStatusCode());
    EXPECT_EQ(outcome.response->body, R"({"ok":true})");
    EXPECT_EQ(outcome.response->Header("content-type"), "application/json");

    const auto requests = _server.RequestsTo("/api/thing");
    ASSERT_EQ(requests.size(), 1u);
    const FaultServer::Request& seen = requests[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/thing?x=1");
    EXPECT_EQ(seen.body, R"({"a":1})");
    EXPECT_EQ(seen.Header("Content-Type"), "application/json; charset=utf-8");
    // With no Expect header the body goes out without first asking the server for an interim 100
    // answer.
    EXPECT_EQ(seen.Header("Expect"), std::nullopt);
    std::vector<std::string> ours;
    // Keeps just the X- headers, because others such as Content-Type are on the request too. The
    // list preserves arrival order, so the check covers order as well as content: defaults as they
    // were added, then the request's own.
    for (const auto& [name, value] : seen.headers) {
        if (name.starts_with("X-")) {
            ours.push_back(name + "=" + value);
        }
    }
    EXPECT_THAT(ours, ElementsAre("X-First=1", "X-Second=two", "X-Own=mine"));
}

TEST_F(HttpClientTest, GetSendsNoBodyAndAnEmptyPostSendsAnEmptyOne) {
    _server.Script("/get", FaultServer::Answer::Json("[]"));
    _server.Script("/post", FaultServer::Answer::Json("[]"));
    HttpClient client(SettingsFor(_server.BaseAddress()));

    HttpRequest get = HttpRequest::Get("/get");
    get.body = "ignored";  // a GET never carries one
    EXPECT_FALSE(Exchange(client, std::move(get)).error);
    EXPECT_FALSE(Exchange(client, HttpRequest::Post("/post", "")).error);

    const auto gets = _server.RequestsTo("/get");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].method, "GET");
    EXPECT_EQ(gets[0].body, "");
    EXPECT_EQ(gets[0].Header("Content-Type"), std::nullopt);
    const auto posts = _server.RequestsTo("/post");
    ASSERT_EQ(posts.size(), 1u);
    // An empty POST still declares its length as 0, whereas the GET above has neither a body nor a
    // Content-Type.
    EXPECT_EQ(posts[0].Header("Content-Length"), "0");
}

TEST_F(HttpClientTest, PathsResolveAgainstTheBaseAddressLikeLinks) {
    _server.Script("/api/auth", FaultServer::Answer::Json("{}"));
    // An absolute path replaces the base's own path; the query stays with the request.
    HttpClient client(SettingsFor(_server.BaseAddress() + "/prefix/"));
    // With the base ending in /prefix/, the request arrives at /api/auth and not at
    // /prefix/api/auth. The script is registered under the path without its query.
    EXPECT_FALSE(Exchange(client, HttpRequest::Get("/api/auth?tryChangeDay=True")).error);
    const auto requests = _server.RequestsTo("/api/auth");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "tryChangeDay=True");
}

TEST_F(HttpClientTest, StatusesOutsideTwoHundredAreAnswersAndRedirectsAreNotFollowed) {
    _server.Script("/fail", FaultServer::Answer::Status(500, "<html>down</html>"));
    FaultServer::Answer redirect = FaultServer::Answer::Status(302);
    redirect.headers = {{"Location", "/elsewhere"}};
    _server.Script("/moved", redirect);
    HttpClient client(SettingsFor(_server.BaseAddress()));

    const Outcome failed = Exchange(client, HttpRequest::Get("/fail"));
    // A 500 comes back through the normal return path with its body intact, so callers have to
    // check the status themselves.
    ASSERT_FALSE(failed.error);
    EXPECT_EQ(failed.response->status, 500);
    EXPECT_FALSE(failed.response->IsSuccessStatusCode());
    EXPECT_EQ(failed.response->body, "<html>down</html>");

    const Outcome moved =
        Exchange(client, HttpRequest::Post("/moved", "{}").WithHeader("X-UserToken", "secret"));
    ASSERT_FALSE(moved.error);
    EXPECT_EQ(moved.response->status, 302);
    EXPECT_EQ(moved.response->Header("Location"), "/elsewhere");
    // Zero requests to the Location target means that neither the POST nor its X-UserToken header
    // was passed on.
    EXPECT_EQ(_server.CountTo("/elsewhere"), 0);
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithMinusTheSocketError) {
    // Nothing listens on an unused port, so the connection is refused at once instead of timing
    // out.
    HttpClient client(SettingsFor("http://127.0.0.1:" + std::to_string(FaultServer::UnusedPort())));
    const Outcome outcome = Exchange(client, HttpRequest::Get("/api/auth"));
    ASSERT_TRUE(outcome.error);
    const auto error = ErrorAs<HttpRequestException>(outcome);
    EXPECT_EQ(error.FailureKind(), HttpRequestException::Kind::Connect);
    EXPECT_EQ(error.SocketError(), ECONNREFUSED);
    // Code is the negated errno when a socket error is known; on Linux ECONNREFUSED is 111, giving
    // -111. Failures without one, such as the timeout and the refused header below, report -1.
    EXPECT_EQ(error.Code(), -ECONNREFUSED);
    EXPECT_FALSE(std::string(error.what()).empty());
    EXPECT_FALSE(error.CauseMessage().empty());
    EXPECT_THAT(error.Diagnostics(), HasSubstr("/api/auth"));
}

TEST_F(HttpClientTest, StalledAnswerRunsIntoTheTimeoutWithCodeMinusOne) {
    _server.Script("/slow", FaultServer::Answer::Stall());
    HttpClientSettings settings = SettingsFor(_server.BaseAddress());
    settings.timeout = 300ms;
    HttpClient client(settings);

    const Outcome outcome = Exchange(client, HttpRequest::Get("/slow"));
    ASSERT_TRUE(outcome.error);
    const auto error = ErrorAs<HttpRequestException>(outcome);
    EXPECT_EQ(error.FailureKind(), HttpRequestException::Kind::Timeout);
    EXPECT_EQ(error.Code(), -1);
    // Exactly one arrival shows that the request did reach the server and that the timeout did not
    // trigger a second attempt.
    EXPECT_EQ(_server.CountTo("/slow"), 1);
}

TEST_F(HttpClientTest, AnswerLargerThanTheLimitFails) {
    _server.Script("/big", FaultServer::Answer::Json(std::string(5000, 'x')));
    HttpClientSettings settings = SettingsFor(_server.BaseAddress());
    // The body is 5000 bytes against a limit of 1000. The send fails as a whole and does not
    // return a shortened body.
    settings.maxResponseBytes = 1000;
    HttpClient client(settings);
    const Outcome outcome = Exchange(client, HttpRequest::Get("/big"));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(ErrorAs<HttpRequestException>(outcome).FailureKind(), HttpRequestException::Kind::TooLarge);
}

TEST_F(HttpClientTest, HeaderValueWithALineBreakIsRefusedBeforeAnythingIsSent) {
    HttpClient client(SettingsFor(_server.BaseAddress()));
    // Sent as it stands, the value would end its header line after abc and put X-Admin on the wire
    // as a header of its own.
    const Outcome outcome =
        Exchange(client, HttpRequest::Get("/x").WithHeader("X-UserToken", "abc\r\nX-Admin: yes"));
    ASSERT_TRUE(outcome.error);
    const auto error = ErrorAs<HttpRequestException>(outcome);
    EXPECT_EQ(error.FailureKind(), HttpRequestException::Kind::InvalidRequest);
    EXPECT_EQ(error.Code(), -1);
    // The message must not quote the value, since a header like this one can carry a user's token.
    EXPECT_THAT(error.CauseMessage(), ::testing::Not(HasSubstr("abc")));
    EXPECT_EQ(_server.Requests().size(), 0u);
}

TEST_F(HttpClientTest, MainThreadSendContinuesInTheContinuationsPhaseAndCountsAsIo) {
    _server.Script("/slow", FaultServer::Answer::Json("{}").After(100ms));
    HttpClient client(SettingsFor(_server.BaseAddress()));
    Outcome outcome;
    Task<> task = SendAndRecord(&client, HttpRequest::Get("/slow"), &outcome);
    // Already 1 before any frame has run, so the coroutine starts at the call and runs up to its
    // first suspension. The 100ms delay keeps the answer outstanding while this is checked.
    EXPECT_EQ(_runtime->PendingIo(), 1);
    ASSERT_TRUE(PumpUntil(_runtime.Get(), [&] { return outcome.done; }));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_EQ(outcome.phase, FramePhase::Continuations);
    EXPECT_EQ(_runtime->PendingIo(), 0);
}

Task<> SendFromPool(HttpClient* client, std::atomic<bool>* onWorker, std::atomic<int>* status,
                    std::atomic<bool>* done) {
    // Has to come before the send: SendAsync is then called on a worker, and the calling thread
    // decides where the await continues.
    co_await SwitchToThreadPool();
    const HttpResponse response = co_await client->SendAsync(HttpRequest::Get("/pool"));
    onWorker->store(ThreadPool::Shared().IsWorkerThread());
    status->store(response.status);
    // Stored last. A test thread that sees done as true is thereby sure to see the two values
    // stored before it.
    done->store(true);
}

TEST_F(HttpClientTest, SendFromAPoolThreadContinuesOnAPoolWorker) {
    _server.Script("/pool", FaultServer::Answer::Json("{}", 202));
    HttpClient client(SettingsFor(_server.BaseAddress()));
    std::atomic<bool> onWorker{false};
    std::atomic<int> status{0};
    std::atomic<bool> done{false};
    Task<> task = SendFromPool(&client, &onWorker, &status, &done);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // No frames are stepped here on purpose. A continuation sent to the main thread would never
    // run, and the loop would end at its deadline with done still false.
    while (!done.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(done.load());
    EXPECT_TRUE(onWorker.load());
    EXPECT_EQ(status.load(), 202);
    EXPECT_EQ(_runtime->PendingIo(), 0);  // not the main thread's I/O
}

TEST_F(HttpClientTest, BlockingSendServesAWorkerThread) {
    _server.Script("/log", FaultServer::Answer::Json("", 200));
    HttpClient client(SettingsFor(_server.BaseAddress()));
    int status = 0;
    // Joining orders the worker's write before the read below, so status needs no atomic.
    std::thread worker([&] { status = client.Send(HttpRequest::Post("/log", "{}")).status; });
    worker.join();
    EXPECT_EQ(status, 200);

    HttpClient refused(SettingsFor("http://127.0.0.1:" + std::to_string(FaultServer::UnusedPort())));
    // The blocking form throws directly in the calling thread, with the same exception type that
    // an awaited send delivers.
    EXPECT_THROW(refused.Send(HttpRequest::Get("/")), HttpRequestException);
}

TEST_F(HttpClientTest, ManyRequestsAreInFlightAtOnceAndCancellingEndsEach) {
    _server.Script("/stall", FaultServer::Answer::Stall());
    HttpClient client(SettingsFor(_server.BaseAddress()));
    constexpr int Count = 6;
    CancellationTokenSource cancel;
    // Sized up front because each coroutine keeps the address of its element; growing the vector
    // later could move them.
    std::vector<Outcome> outcomes(Count);
    std::vector<Task<>> tasks;
    for (int i = 0; i < Count; ++i) {
        HttpRequest request = HttpRequest::Get("/stall");
        request.cancellation = cancel.Token();
        tasks.push_back(SendAndRecord(&client, std::move(request), &outcomes[i]));
    }
    // Every request reached the server while none was answered: they are all in flight together.
    ASSERT_TRUE(_server.WaitForRequests("/stall", Count, 10s));
    EXPECT_EQ(client.InFlight(), Count);

    // One source feeds all six tokens, so a single call ends every request. Each coroutine still
    // needs frames to resume and record its exception.
    cancel.Cancel();
    ASSERT_TRUE(PumpUntil(_runtime.Get(), [&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; });
    }));
    for (const Outcome& outcome : outcomes) {
        // Cancelling surfaces as OperationCanceledException and not as a kind of
        // HttpRequestException, so callers can tell it from a network failure.
        EXPECT_THROW(std::rethrow_exception(outcome.error), OperationCanceledException);
    }
    EXPECT_EQ(client.InFlight(), 0);
    EXPECT_EQ(_runtime->PendingIo(), 0);
}

TEST_F(HttpClientTest, TokenCancelledBeforeTheSendNeverReachesTheServer) {
    HttpClient client(SettingsFor(_server.BaseAddress()));
    CancellationTokenSource cancel;
    cancel.Cancel();
    HttpRequest request = HttpRequest::Get("/never");
    request.cancellation = cancel.Token();
    const Outcome outcome = Exchange(client, std::move(request));
    EXPECT_THROW(std::rethrow_exception(outcome.error), OperationCanceledException);
    EXPECT_EQ(_server.Requests().size(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsWhatIsInFlight) {
    _server.Script("/stall", FaultServer::Answer::Stall());
    Outcome outcome;
    // Declared outside the block so that it outlives the client and can still be asked what became
    // of its coroutine.
    Task<> task;
    {
        HttpClient client(SettingsFor(_server.BaseAddress()));
        task = SendAndRecord(&client, HttpRequest::Get("/stall"), &outcome);
        // Waits until the server has the request, so that the client is destroyed with a send
        // truly in flight and not one still being set up.
        ASSERT_TRUE(_server.WaitForRequests("/stall", 1, 10s));
    }
    // Gives a continuation that was queued by mistake three frames in which to show itself.
    _runtime.StepFrames(3);
    // The awaiting coroutine was destroyed unrun (LeakSanitizer would see its frame otherwise).
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(task.IsDropped());
    EXPECT_EQ(_runtime->PendingIo(), 0);
}

TEST(HttpStatusCodeName, NamesRegisteredCodesAndNumbersTheRest) {
    EXPECT_EQ(StatusCodeName(404), "NotFound");
    EXPECT_EQ(StatusCodeName(500), "InternalServerError");
    EXPECT_EQ(StatusCodeName(200), "OK");
    // A code without a name yields its digits as text, so the result is never empty for 418 or
    // 299.
    EXPECT_EQ(StatusCodeName(418), "418");
    EXPECT_EQ(StatusCodeName(299), "299");
}

}  // namespace
}  // namespace engine::http
