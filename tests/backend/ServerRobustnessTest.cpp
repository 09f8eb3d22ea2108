// The real server over loopback: what it does with bad input at the HTTP level, its answers on the
// profile load, its log, its TLS, and how it stops.

#include <gtest/gtest.h>

#include <csignal>

#include <atomic>
#include <memory>
#include <thread>

#include "backend/storage/sqlite/SqliteDatabase.h"
#include "tests/backend/BackendTestKit.h"
#include "tests/support/BackendProcess.h"

namespace backend_tests {
namespace {

using test_support::BackendProcess;
using test_support::LoopbackHttpClient;

// Asks a server for its API version on a new connection, the probe by which the tests here tell a
// living server from a stopped one. Most tests share one server process and send it hand-written
// bytes through LoopbackHttpClient or ordinary calls through WireCaller, then check the answer,
// the stored state and that service goes on. Tests that stop, restart or configure the server
// start their own. Some also open its SQLite file directly, to set up data, hold a lock or read
// what was stored.
bool Serving(uint16_t port) {
    WireCaller probe(port);
    const Answer answer = probe.Get("/api/version/api");
    return answer.Ok() && answer.Data() == "1.1";
}

// Shares one server among the tests that leave it running. The lifecycle and thread tests use
// plain TEST, since stopping this server or giving it other arguments would affect the rest.
class ServerRobustnessTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        _server = std::make_unique<BackendProcess>();
        _server->Start();
    }
    static void TearDownTestSuite() {
        // An exit status of 0 also shows that the same process lived through all the bad input of
        // the suite.
        EXPECT_EQ(_server->Stop(), 0) << _server->Log();
        _server.reset();
    }

    static std::unique_ptr<BackendProcess> _server;
};

std::unique_ptr<BackendProcess> ServerRobustnessTest::_server;

TEST_F(ServerRobustnessTest, ItListensOnLoopbackAndSaysWhere) {
    EXPECT_EQ(_server->BaseUrl(), "http://127.0.0.1:" + std::to_string(_server->Port()));
    EXPECT_NE(_server->Port(), 0);
    EXPECT_TRUE(Serving(_server->Port()));
}

// Each request gets a connection of its own, so a broken one cannot disturb the next. Either an
// error status or no answer at all is accepted; what has to hold is that a new client is still
// served afterwards.
TEST_F(ServerRobustnessTest, ItKeepsServingAfterEveryBadRequest) {
    const std::string huge(200 * 1024, 'h');
    const std::string requests[] = {
        "HELLO\r\n\r\n",
        "GET /api/auth\r\n\r\n",
        "GET /api/auth HTTP/9.9\r\nHost: x\r\n\r\n",
        "BREW /api/auth HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/auth HTTP/1.1\r\nno colon here\r\n\r\n",
        "GET /api/auth HTTP/1.1\r\nX-Long: " + huge + "\r\n\r\n",
        "GET /" + huge + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "POST /api/fight/start HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n",
        "POST /api/fight/start HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"short\":",
        "POST /api/fight/start HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nbad\r\n",
        std::string("POST /api/log HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\n") + std::string(4, '\0'),
        "POST /api/auth/import HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\nContent-Length: "
        "20\r\n\r\n0123456789",
        "GET /api/auth HTTP/1.1\r\nHost: x\r\nX-ApiKey: testkey\r\nX-UserToken: \x01\x02\r\n\r\n",
        "GET /api/..%2f..%2fetc%2fpasswd HTTP/1.1\r\nHost: x\r\n\r\n",
    };
    for (const std::string& request : requests) {
        {
            // Some of these wait for bytes that never come; the server's read timeout is the cure,
            // and the test need not sit through it.
            LoopbackHttpClient raw("127.0.0.1", _server->Port());
            raw.SetTimeout(std::chrono::milliseconds(500));
            const auto response = raw.SendRaw(request);
            // A status of 0 means that no answer came, either because the connection was closed or
            // because the 500 ms ran out while the server waited for more bytes.
            if (response.status != 0) {
                // Only the first 60 characters go into the message, as two of the requests are
                // over 200 KiB long.
                EXPECT_GE(response.status, 400) << request.substr(0, 60);
            }
        }
        // The raw client's block has ended by now, so this covers the client's departure as well
        // as its input.
        EXPECT_TRUE(Serving(_server->Port())) << "after " << request.substr(0, 60);
    }
    // A client that connects and goes away, or sends half a request and goes away.
    for (const std::string& half :
         {std::string(), std::string("POST /api/fight/start HTTP/1.1\r\nContent-Le")}) {
        LoopbackHttpClient raw("127.0.0.1", _server->Port());
        raw.SetTimeout(std::chrono::milliseconds(200));
        raw.SendRaw(half);
        raw.Close();
        EXPECT_TRUE(Serving(_server->Port()));
    }
}

TEST_F(ServerRobustnessTest, ABodyOver64KiBIsRefused) {
    WireCaller caller(_server->Port());
    const std::string token = caller.NewPlayer();
    const int32_t before = caller.Soft(token);

    // Apart from its size this is a valid purchase of 55 coins, so an unchanged balance at the end
    // shows that the body was not acted on.
    auto body = StartFightBody(NewFightId(), caller.CharacterId(token), 1, 1, 1);
    // The padding alone is 65,536 bytes, which the JSON around it pushes over 64 KiB. The body is
    // still far below the 1 MiB read limit of the next test.
    body["padding"] = std::string(64 * 1024, 'p');
    const Answer over = caller.Post("/api/fight/start", body, token);
    EXPECT_EQ(over.status, 200);
    EXPECT_EQ(over.Code(), 413);

    EXPECT_EQ(caller.Soft(token), before);
    EXPECT_TRUE(Serving(_server->Port()));
}

// The limit is 1 MiB, 1,048,576 bytes. Past it the server has to refuse from the declared length
// or the running chunk total, and then close: body bytes left unread on an open connection would
// be taken for the next request.
TEST_F(ServerRobustnessTest, ABodyOverTheReadLimitIsAnswered413UnreadAndTheConnectionCloses) {
    WireCaller caller(_server->Port());
    const std::string token = caller.NewPlayer();
    const int32_t before = caller.Soft(token);
    struct Case {
        const char* name;
        std::string request;
        int status;  // the game's paths answer in the envelope, the log paths with the status
    };
    const std::string headers =
        "Host: x\r\nX-ApiKey: testkey\r\nX-AppVersion: 1.1\r\nX-GameVersion: 1.1.0\r\n"
        "X-UserToken: " +
        token + "\r\n";
    // 1048577 is one byte over the limit, and the chunk size 100001 is the same number in hex. The
    // first three cases send little or nothing of the body they declare, so a server that waited
    // for the rest would miss the 5 second timeout set below.
    const Case cases[] = {
        {"declared far over",
         "POST /api/fight/start HTTP/1.1\r\n" + headers + "Content-Length: 99999999999\r\n\r\n", 200},
        {"declared just over",
         "POST /api/fight/start HTTP/1.1\r\n" + headers + "Content-Length: 1048577\r\n\r\n" +
             std::string(1000, '{'),
         200},
        {"log path", "POST /api/log/front HTTP/1.1\r\n" + headers + "Content-Length: 5000000\r\n\r\n", 413},
        {"chunked over",
         "POST /api/fight/start HTTP/1.1\r\n" + headers + "Transfer-Encoding: chunked\r\n\r\n" +
             "100001\r\n" + std::string(0x100001, 'c') + "\r\n0\r\n\r\n",
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpClient raw("127.0.0.1", _server->Port());
        raw.SetTimeout(std::chrono::milliseconds(5000));
        const auto response = raw.SendRaw(c.request);
        ASSERT_EQ(response.status, c.status) << "an answer, not a dropped connection";
        // Nothing more can be sent on this connection, because the server has not consumed the
        // whole body and cannot tell where a next request starts.
        EXPECT_TRUE(response.connectionClosed);
        // With exceptions turned off, a body that is not JSON gives a discarded value. That fails
        // the is_object check, which prints the body, where an exception would not.
        const auto envelope = nlohmann::json::parse(response.body, nullptr, false);
        ASSERT_TRUE(envelope.is_object()) << response.body;
        // The default is true, so an envelope without the field fails as well.
        EXPECT_EQ(envelope.value("success", true), false);
        EXPECT_EQ(envelope["error"]["code"], 413);
    }
    EXPECT_EQ(caller.Soft(token), before);
    EXPECT_TRUE(Serving(_server->Port()));
}

// Sends six requests in one go and reads the answers one by one. Versions and tutorial posts
// alternate, and their answers look different, so an answer out of its turn fails the check for
// its index.
TEST_F(ServerRobustnessTest, PipelinedRequestsAreAllAnsweredInOrder) {
    WireCaller caller(_server->Port());
    const std::string token = caller.NewPlayer();
    const std::string common =
        "Host: x\r\nX-ApiKey: testkey\r\nX-AppVersion: 1.1\r\nX-GameVersion: 1.1.0\r\n";
    std::string pipelined;
    constexpr int Count = 6;
    for (int i = 0; i < Count; ++i) {
        // Reads and writes mixed: a write answered from the write pool keeps its place in the order.
        if (i % 2 == 0) {
            pipelined += "GET /api/version/api HTTP/1.1\r\n" + common + "\r\n";
        } else {
            pipelined += "POST /api/auth/tutorial-complete HTTP/1.1\r\n" + common + "X-UserToken: " + token +
                         "\r\nContent-Length: 2\r\n\r\n{}";
        }
    }
    LoopbackHttpClient raw("127.0.0.1", _server->Port());
    raw.SetTimeout(std::chrono::milliseconds(5000));
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        // The first call sends all the requests and reads one answer; the later ones only read on
        // from the same connection.
        const auto response = i == 0 ? raw.SendRaw(pipelined) : raw.ReadNext();
        ASSERT_EQ(response.status, 200) << "answer " << i << " of the pipelined requests";
        const auto envelope = nlohmann::json::parse(response.body);
        ASSERT_TRUE(envelope["success"].get<bool>()) << response.body;
        if (i % 2 == 0) {
            EXPECT_EQ(envelope["data"], "1.1");
        } else {
            EXPECT_EQ(envelope["data"]["player"]["isTutorialCompleted"], true) << response.body;
        }
    }
}

// Twelve paid changes of name go out at once. Each answer carries the name and the balance at that
// moment, so a change applied early, late or together with another shows up in one of the two.
TEST_F(ServerRobustnessTest, PipelinedWritesTakeEffectInTheirOrder) {
    WireCaller caller(_server->Port());
    const std::string token = caller.NewPlayer();
    // The first change costs nothing and is used up here, so that each of the twelve costs 1000.
    // It also sets the name by which the SQL below finds the profile.
    ASSERT_TRUE(caller.Post("/api/auth/change-name", {{"name", "ORDER_FREE"}}, token).Ok());
    {
        // Enough coins for every paid change below.
        backend::storage::sqlite::SqliteConnection outside(_server->DatabasePath());
        outside.Execute(
            "UPDATE wallet SET value = 100000 WHERE type = 1 AND profile_id = "
            "(SELECT id FROM profile WHERE name = 'ORDER_FREE')");
    }
    const std::string common =
        "Host: x\r\nX-ApiKey: testkey\r\nX-AppVersion: 1.1\r\nX-GameVersion: "
        "1.1.0\r\nX-UserToken: " +
        token + "\r\n";
    constexpr int Count = 12;
    std::string pipelined;
    for (int i = 0; i < Count; ++i) {
        const std::string body = R"({"name":"ORDER_)" + std::to_string(i) + R"("})";
        pipelined += "POST /api/auth/change-name HTTP/1.1\r\n" + common +
                     "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    LoopbackHttpClient raw("127.0.0.1", _server->Port());
    raw.SetTimeout(std::chrono::milliseconds(5000));
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        const auto response = i == 0 ? raw.SendRaw(pipelined) : raw.ReadNext();
        ASSERT_EQ(response.status, 200);
        const auto envelope = nlohmann::json::parse(response.body);
        ASSERT_TRUE(envelope["success"].get<bool>()) << response.body;
        const auto& player = envelope["data"]["player"];
        // Each answer shows its own change applied after exactly the ones sent before it.
        EXPECT_EQ(player["name"], "ORDER_" + std::to_string(i));
        // The answer for index 0 shows 99,000, the one for index 2 shows 97,000 and the last shows
        // 88,000.
        EXPECT_EQ(Answer::Balance(player["wallets"], 1), 100000 - 1000 * (i + 1));
    }
    EXPECT_EQ(caller.Profile(token).at("player").at("name"), "ORDER_" + std::to_string(Count - 1));
}

// Holds the database's write lock from outside, lets a write run into it and then times a read.
// With --threads 1 there is no second such thread to hide the problem: a write waiting on that
// thread would hold up the read.
TEST(ServerThreadsTest, AReadIsAnsweredWhileAWriteWaitsForTheDatabase) {
    BackendProcess::Options options;
    options.extraArguments = {"--threads", "1"};
    BackendProcess server(options);
    server.Start();
    WireCaller setup(server.Port());
    const std::string token = setup.NewPlayer();

    // An outside writer holds the database's write lock: the server's next write waits for it.
    backend::storage::sqlite::SqliteConnection outside(server.DatabasePath());
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would take it only at the first
    // write, and the server's write would not have to wait.
    outside.Execute("BEGIN IMMEDIATE");
    std::atomic<bool> written{false};
    std::thread writer([&] {
        WireCaller own(server.Port());
        own.Post("/api/auth/change-name", {{"name", "WAITER"}}, token);
        written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the write is waiting now

    WireCaller reader(server.Port());
    const auto asked = std::chrono::steady_clock::now();
    const Answer read = reader.Get("/api/auth", token);
    const auto waited = std::chrono::steady_clock::now() - asked;
    // Read before the COMMIT below, which frees the writer; afterwards the flag could be true even
    // though the write had waited.
    const bool writeWasWaiting = !written.load();
    // The lock has to go before the join, or the writer would stay blocked until the database gave
    // up waiting. The checks come after the join, so no early return can leave the thread running.
    outside.Execute("COMMIT");
    writer.join();

    EXPECT_TRUE(read.Ok());
    EXPECT_TRUE(writeWasWaiting) << "the write did not wait: the test proves nothing";
    // Behind the write it would wait for the database's busy timeout (5 s); room for a loaded machine.
    EXPECT_LT(waited, std::chrono::milliseconds(3000)) << "the read waited behind the write";
    // The delayed write was held up and not lost: once the lock was released it went through.
    EXPECT_EQ(setup.Profile(token).at("player").at("name"), "WAITER");
}

// These errors are carried in the envelope, while the HTTP status stays 200.
TEST_F(ServerRobustnessTest, TheProfileLoadSays404WithoutAProfileAnd909ForAnOldVersion) {
    WireCaller caller(_server->Port());
    const Answer none = caller.Get("/api/auth");
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.Code(), 404);
    // This token has the right shape, 64 hex digits, but belongs to nobody; it has to look the
    // same as no token at all.
    const Answer unknown = caller.Get("/api/auth", std::string(64, 'c'));
    EXPECT_EQ(unknown.Code(), 404);

    const std::string token = caller.NewPlayer();
    // A default header stays for later requests, so it is set back below. The last load then shows
    // that only the version stood in the way, not the token.
    caller.Client().SetDefaultHeader("X-GameVersion", "0.9.0");
    const Answer old = caller.Get("/api/auth", token);
    EXPECT_EQ(old.status, 200);
    EXPECT_EQ(old.Code(), 909);
    caller.Client().SetDefaultHeader("X-GameVersion", GameVersion);
    EXPECT_TRUE(caller.Get("/api/auth", token).Ok());
}

// Sends SQL fragments through the name, the device id, the character and quest ids and an error
// report. The ids count as not the player's own, the names are replaced or refused, and the report
// must come back letter for letter.
TEST_F(ServerRobustnessTest, InjectionShapedTextIsStoredLiterallyOrRefused) {
    WireCaller caller(_server->Port());
    const std::string shaped = "x'); DROP TABLE profile; --";
    const Answer imported = caller.Call("POST", "/api/auth/import", NewPlayerImport(shaped).dump(), {},
                                        "dev'; DELETE FROM token; --");
    ASSERT_TRUE(imported.Ok());
    EXPECT_NE(imported.Data().at("player").at("name"), shaped) << "the name rule replaced it";
    const std::string token = imported.Data().at("token");
    EXPECT_EQ(caller.Post("/api/auth/change-name", {{"name", "a' OR '1'='1"}}, token).Code(), 422);
    EXPECT_EQ(caller
                  .Post("/api/character/level/buy",
                        {{"fraction", 0}, {"level", 1}, {"characterId", "' OR 1=1 --"}}, token)
                  .Code(),
              403);
    EXPECT_EQ(caller.Post("/api/quests/daily/pick-up", {{"questId", "1' OR '1'='1"}}, token).Code(), 403);
    const nlohmann::json report = {
        {"method", "POST"}, {"uri", shaped}, {"requestJson", ""}, {"errorMessage", ""}, {"id", "inj-1"}};
    // The log paths answer with a real HTTP status, so that is what is checked here instead of the
    // envelope.
    ASSERT_EQ(caller.Post("/api/log", report).status, 200);

    // Read the server's own file, while it runs (WAL lets a reader in).
    backend::storage::sqlite::SqliteConnection reader(_server->DatabasePath());
    auto row = reader.Statement("SELECT uri FROM error_report WHERE id = 'inj-1'");
    ASSERT_TRUE(row->Step());
    // Equality with the original text shows that the quotes were neither run as SQL nor escaped
    // twice on the way in.
    EXPECT_EQ(row->Text(0), shaped);
    EXPECT_TRUE(caller.Get("/api/auth", token).Ok()) << "every table is still there";
}

// Puts a recognisable text in each place a secret could leak from: the token and key headers, the
// request body, the query and the answer's body. None of them may appear in the log.
TEST_F(ServerRobustnessTest, TheLogHasMethodPathStatusAndDurationOnly) {
    WireCaller caller(_server->Port());
    const std::string token = caller.NewPlayer();
    const std::string secret = "sl1.someone.0123";
    // The outcome of this call does not matter, since a refusal on the game's paths is also logged
    // with status 200.
    caller.Post("/api/auth/facebook",
                {{"accessToken", secret}, {"userId", "someone"}, {"clientToken", "client-secret"}}, token);
    // The query is sent so that its absence can be checked: the log line has to end the path
    // before the question mark.
    caller.Get("/api/quests/daily?tryChangeDay=True", token);
    const std::string log = _server->Log();
    EXPECT_NE(log.find("POST /api/auth/facebook 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("GET /api/quests/daily 200 "), std::string::npos);
    for (const std::string& hidden : {token, secret, std::string("client-secret"), std::string("testkey"),
                                      std::string("tryChangeDay"), std::string("isTutorialCompleted")}) {
        EXPECT_EQ(log.find(hidden), std::string::npos) << hidden;
    }
}

// Stops the server while eight clients are buying and compares what they were told with what was
// stored. charged counts only purchases whose answer arrived, so the final balance shows both a
// purchase answered but lost and one stored but never answered.
TEST(ServerLifecycleTest, SigtermFinishesTheRequestsInFlightAndExitsZero) {
    BackendProcess server;
    server.Start();
    WireCaller setup(server.Port());
    const std::string token = setup.NewPlayer();
    const std::string character = setup.CharacterId(token);
    const int32_t start = setup.Soft(token);

    // Busy clients, each buying consumables for one battle after another, until the server goes away.
    std::atomic<bool> stop{false};
    std::atomic<int> charged{0};
    std::atomic<int> broken{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&] {
            WireCaller own(server.Port());
            while (!stop.load()) {
                // The body asks for the one consumable that costs 10 coins, so each successful
                // answer stands for exactly 10 off the balance.
                const Answer answer =
                    own.Post("/api/fight/start", StartFightBody(NewFightId(), character, 0, 1, 0), token);
                if (answer.status == 0) {
                    return;  // refused: the server is gone
                }
                if (answer.Ok()) {
                    ++charged;
                } else if (answer.Code() != 402 && answer.Code() != 429) {  // no money; too many fights
                    ++broken;
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int status = server.Stop();
    // Set only after Stop has returned, so the clients keep sending all through the shutdown. It
    // ends any loop that has not yet met a refused connection.
    stop = true;
    for (std::thread& client : clients) {
        client.join();
    }
    EXPECT_EQ(status, 0) << server.Log();
    EXPECT_EQ(broken.load(), 0) << "every answer was whole";
    // Without a single purchase the balance check below would hold trivially.
    EXPECT_GT(charged.load(), 0);

    // Every answered purchase, and only those, is in the database.
    server.Start();
    WireCaller after(server.Port());
    // With 12 purchases answered from a start of 300, the balance must be 180. Less would mean a
    // purchase stored without an answer, more an answered one that was lost.
    EXPECT_EQ(after.Soft(token), start - 10 * charged.load());
    EXPECT_EQ(server.Stop(), 0);
}

// The first caller is confined to a block, so it is gone before the restart, and a new one then
// asks the new process with the old token. The name can only come from the database, as no memory
// of the first process is left.
TEST(ServerLifecycleTest, ARestartKeepsTheDataAndThePort) {
    BackendProcess server;
    server.Start();
    const uint16_t port = server.Port();
    std::string token;
    {
        WireCaller caller(port);
        token = caller.NewPlayer();
        ASSERT_TRUE(caller.Post("/api/auth/change-name", {{"name", "KEEPER"}}, token).Ok());
    }
    // Restart hands back the exit status of the process it stopped, so the shutdown in between is
    // checked as well.
    EXPECT_EQ(server.Restart(), 0);
    EXPECT_EQ(server.Port(), port);
    WireCaller caller(server.Port());
    EXPECT_EQ(caller.Profile(token).at("player").at("name"), "KEEPER");
}

// SIGINT, as sent by Ctrl+C, has to lead to the same orderly exit with status 0, after which the
// port no longer answers.
TEST(ServerLifecycleTest, SigintStopsItToo) {
    BackendProcess server;
    server.Start();
    ASSERT_TRUE(Serving(server.Port()));
    const uint16_t port = server.Port();
    EXPECT_EQ(server.Stop(SIGINT), 0) << server.Log();
    EXPECT_FALSE(Serving(port));
}

TEST(ServerLifecycleTest, ADatabaseItCannotOpenStopsItWithAnError) {
    BackendProcess::Options options;
    // SQLite creates a missing database file but not a missing folder, so opening this path fails.
    options.database = "/nonexistent-folder/backend.db";
    BackendProcess server(options);
    try {
        server.Start();
        FAIL() << "started without a database";
    } catch (const std::runtime_error& error) {
        // The text is checked too, so that a start that failed for some other reason does not
        // pass.
        EXPECT_NE(std::string(error.what()).find("cannot open database"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace backend_tests
