// The request pipeline: headers, bodies and paths the client might get wrong, and what every answer
// looks like. Every refusal must leave the profile exactly as it was.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "tests/backend/BackendTestKit.h"

namespace backend_tests {
namespace {

// Googletest builds a new fixture for each test, so every test starts with its own backend and one
// fresh player, and no change leaks into the next. The token comes first because the character is
// looked up with it.
class PipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _token = _backend.NewPlayer();
        _character = _backend.CharacterId(_token);
    }

    InProcessBackend _backend;
    std::string _token;
    std::string _character;
};

TEST_F(PipelineTest, BadRequestsGetAClearErrorAndChangeNothing) {
    struct Case {
        const char* why;
        std::string method;
        std::string path;
        std::string body;
        int status;  // HTTP
        int code;    // envelope; 0 for none checked
    };
    // A complete fight start, so the cases that send it unchanged can be refused only for their
    // path.
    const std::string fight = StartFightBody(NewFightId(), _character, 1, 1, 1).dump();
    // 65537 spaces, one byte over 64 KiB even before the fight is put in front. Trailing blanks
    // are valid JSON, so only the size can be the reason for the refusal.
    const std::string big(64 * 1024 + 1, ' ');
    // Refusals on a known path come with HTTP 200 and the error code in the envelope; only unknown
    // paths answer with HTTP 404. The level 4294967297 is 2^32 + 1: cut to 32 bits it would become
    // 1, an ordinary level, so it has to be refused rather than narrowed.
    const Case cases[] = {
        {"malformed JSON", "POST", "/api/fight/start", R"({"id": "abc",)", 200, 400},
        {"not an object", "POST", "/api/fight/start", "[1,2,3]", 200, 400},
        {"a string for an integer", "POST", "/api/character/level/buy",
         R"({"fraction":0,"level":"1","characterId":")" + _character + R"("})", 200, 400},
        {"a fraction for an integer", "POST", "/api/character/level/buy",
         R"({"fraction":0,"level":1.5,"characterId":")" + _character + R"("})", 200, 400},
        {"an integer above 32 bits", "POST", "/api/character/level/buy",
         R"({"fraction":0,"level":4294967297,"characterId":")" + _character + R"("})", 200, 400},
        {"a number for a bool", "POST", "/api/auth/change-crown", R"({"isCrownEquiped":1})", 200, 400},
        {"a missing field", "POST", "/api/character/level/buy", R"({"fraction":0,"level":1})", 200, 400},
        {"null for a required field", "POST", "/api/character/level/buy",
         R"({"fraction":0,"level":null,"characterId":")" + _character + R"("})", 200, 400},
        {"a missing field in a list item", "POST", "/api/fight/start",
         R"({"id":"0123456789abcdef0123456789abcdef","characterId":")" + _character +
             R"(","equipment":[{"type":3,"price":20}]})",
         200, 400},
        {"an empty body on a POST", "POST", "/api/auth/tutorial-complete", "", 200, 400},
        {"a body over 64 KiB", "POST", "/api/fight/start", fight + big, 200, 413},
        {"a wrong method", "GET", "/api/fight/start", "", 200, 405},
        {"POST on a GET path", "POST", "/api/auth", "{}", 200, 405},
        {"an unknown path", "POST", "/api/fight/start2", fight, 404, 404},
        {"a path outside the API", "GET", "/", "", 404, 404},
        {"a path with a trailing slash", "POST", "/api/fight/start/", fight, 404, 404},
    };
    const auto before = _backend.Profile(_token);
    for (const Case& c : cases) {
        const Answer answer = _backend.Call(c.method, c.path, c.body, _token, {});
        EXPECT_EQ(answer.status, c.status) << c.why;
        // The default is true, so an answer without the field fails the check as well.
        EXPECT_FALSE(answer.json.value("success", true)) << c.why;
        // The key is checked first because reading a missing key of a const JSON object with [] is
        // undefined.
        EXPECT_TRUE(answer.json.contains("data") && answer.json["data"].is_null()) << c.why;
        if (c.code != 0) {
            EXPECT_EQ(answer.Code(), c.code) << c.why << ": " << answer.json.dump();
        }
        EXPECT_FALSE(answer.json["error"].value("developerMsg", "").empty()) << c.why;
    }
    // Compared once after all the cases, so a change made by any of them shows here.
    EXPECT_EQ(_backend.Profile(_token), before);
}

TEST_F(PipelineTest, TheHeadersGateEveryPath) {
    struct Case {
        const char* why;
        // A plain function pointer is enough, since the lambdas capture nothing. Each one damages
        // a single header of a request that is otherwise complete.
        void (*spoil)(backend::http::ApiRequest&);
        int status;
        int code;
    };
    // A bad API key or API version shows in the HTTP status, while a bad token or game version is
    // told only in the envelope under HTTP 200. The key with a suffix would pass a comparison that
    // looks only at the beginning, and the token with quotes would alter an SQL text it was pasted
    // into.
    const Case cases[] = {
        {"no API key", [](backend::http::ApiRequest& r) { r.apiKey.clear(); }, 401, 401},
        {"a wrong API key", [](backend::http::ApiRequest& r) { r.apiKey = "testkez"; }, 401, 401},
        {"an API key with a suffix", [](backend::http::ApiRequest& r) { r.apiKey += "x"; }, 401, 401},
        {"an unknown API version", [](backend::http::ApiRequest& r) { r.appVersion = "2.0"; }, 400, 400},
        {"no API version", [](backend::http::ApiRequest& r) { r.appVersion.clear(); }, 400, 400},
        {"no token", [](backend::http::ApiRequest& r) { r.userToken.clear(); }, 200, 401},
        {"an unknown token", [](backend::http::ApiRequest& r) { r.userToken = std::string(64, 'a'); }, 200,
         401},
        {"a token that is no token", [](backend::http::ApiRequest& r) { r.userToken = "' OR '1'='1"; }, 200,
         401},
        {"a refused game version", [](backend::http::ApiRequest& r) { r.gameVersion = "0.9.1"; }, 200, 909},
        {"no game version", [](backend::http::ApiRequest& r) { r.gameVersion.clear(); }, 200, 909},
    };
    const auto before = _backend.Profile(_token);
    for (const Case& c : cases) {
        // The body asks for a real change of name, so a request that slipped past the headers
        // would show in the profile comparison below.
        auto request = _backend.Request("POST", "/api/auth/change-name", R"({"name":"CHANGED"})", _token);
        c.spoil(request);
        const Answer answer = _backend.Send(request);
        EXPECT_EQ(answer.status, c.status) << c.why;
        EXPECT_EQ(answer.Code(), c.code) << c.why;
    }
    EXPECT_EQ(_backend.Profile(_token), before);
}

TEST_F(PipelineTest, TheProfileLoadAnswers404Or909InTheEnvelope) {
    struct Case {
        const char* why;
        std::string token;
        std::string gameVersion;
        int code;
    };
    // A missing or unknown token is 404 here, where the other player paths answer 401. The version
    // is judged first: "0.5" without a token gives 909, not 404. Code 0 means an answer without an
    // error.
    const Case cases[] = {
        {"no token", "", "1.1.0", 404},
        {"an unknown token", std::string(64, 'f'), "1.1.0", 404},
        {"a malformed token", "not-a-token", "1.1.0", 404},
        {"a refused version without a token", "", "0.5", 909},
        {"a refused version with a token", _token, "1.2.0", 909},
        {"a version accepted on another platform only", _token, "1.0.7", 0},
        {"a known token", _token, "1.1.10", 0},
    };
    for (const Case& c : cases) {
        auto request = _backend.Request("GET", "/api/auth", {}, c.token);
        request.gameVersion = c.gameVersion;
        const Answer answer = _backend.Send(request);
        EXPECT_EQ(answer.status, 200) << c.why << ": never an HTTP status on the profile load";
        EXPECT_EQ(answer.Code(), c.code) << c.why;
    }
}

TEST_F(PipelineTest, PathsBeforeAProfileNeedNoTokenAndIgnoreOne) {
    // The same checks run with an empty and with a filled token, since neither may influence the
    // answer.
    for (const std::string& token : {std::string(), std::string(64, '0')}) {
        EXPECT_TRUE(_backend.Call("POST", "/api/version/settings", "{}", token, {}).Ok());
        const Answer versions = _backend.Call("POST", "/api/version", R"({"osType":2})", token, {});
        ASSERT_TRUE(versions.Ok());
        EXPECT_EQ(versions.Data().at("actualVersions"), nlohmann::json::parse(R"(["1.1."])"));
        const Answer api = _backend.Call("GET", "/api/version/api", {}, token, {});
        ASSERT_TRUE(api.Ok());
        EXPECT_EQ(api.Data(), "1.1");
    }
    // An osType outside the accepted values is an error in the envelope, unlike the 1 and 2 sent
    // in the other calls.
    EXPECT_EQ(_backend.Call("POST", "/api/version", R"({"osType":5})", {}, {}).Code(), 400);
    // The versions answer the loader before the version check itself: an old client still gets it.
    auto old = _backend.Request("POST", "/api/version", R"({"osType":1})");
    old.gameVersion = "0.1";
    EXPECT_TRUE(_backend.Send(old).Ok());
}

TEST_F(PipelineTest, SuccessAnswersAreWholeEnvelopes) {
    const Answer answer = _backend.Get("/api/auth", _token);
    ASSERT_EQ(answer.status, 200);
    ASSERT_TRUE(answer.json.is_object());
    // Exactly success, error and data: an additional key would fail this.
    EXPECT_EQ(answer.json.size(), 3u);
    EXPECT_TRUE(answer.json.at("success").get<bool>());
    EXPECT_TRUE(answer.json.at("error").is_null());
    const auto& player = answer.Data().at("player");
    // at() throws on a missing key, so a list that was left out fails the test just as one sent as
    // null does.
    for (const char* list : {"wallets", "characters", "skins"}) {
        EXPECT_TRUE(player.at(list).is_array()) << list;
    }
    // Reads the first character, so a new player must already own one.
    for (const char* list : {"weapons", "equipment", "soldiers", "weaponsList"}) {
        EXPECT_TRUE(player.at("characters")[0].at(list).is_array()) << list;
    }
    EXPECT_TRUE(player.at("name").is_string());
    // Stricter than a check for a number: 1.0 would be a floating-point value and fail.
    EXPECT_TRUE(player.at("level").is_number_integer());
    EXPECT_TRUE(player.at("vip7ExpirationSeconds").is_number_integer());
}

TEST_F(PipelineTest, LogPathsAnswerWithHttpStatusesAndTakeAnyToken) {
    const std::string report =
        R"({"method":"POST","uri":"/api/x","requestJson":"{}","errorMessage":"e","id":"r1"})";
    // No token, the player's own and a made-up one are all accepted. The API key is still
    // required, as the last check of this test shows.
    for (const std::string& token : {std::string(), _token, std::string(64, 'e')}) {
        EXPECT_EQ(_backend.Call("POST", "/api/log", report, token, "dev").status, 200);
        EXPECT_EQ(_backend.Call("POST", "/api/log/front", R"({"items":[]})", token, "dev").status, 200);
    }
    EXPECT_EQ(_backend.Call("POST", "/api/log", "{not json", {}, "dev").status, 400);
    EXPECT_EQ(_backend.Call("POST", "/api/log", R"({"method":"POST"})", {}, "dev").status, 400);
    // 70000 bytes exceed 64 KiB and are not JSON either. The answer is 413 rather than 400, so the
    // size is judged before the body is parsed.
    EXPECT_EQ(_backend.Call("POST", "/api/log", std::string(70000, 'x'), {}, "dev").status, 413);
    EXPECT_EQ(_backend.Call("GET", "/api/log/front", {}, {}, "dev").status, 405);
    auto badKey = _backend.Request("POST", "/api/log", report);
    badKey.apiKey = "nope";
    EXPECT_EQ(_backend.Send(badKey).status, 401);
}

// A request handed over as the server's I/O threads hand it: answered through a maker, which the test
// calls on its own thread.
TEST_F(PipelineTest, AnAnswerHandedOverIsMadeWhereItIsAsked) {
    // Filled by whichever thread delivers the answer and read by the test, so the lock guards both
    // maker and thread. It must stay alive until the callback has run, because the callback holds
    // a reference to it.
    struct Handed {
        std::mutex lock;
        std::condition_variable arrived;
        std::optional<backend::http::ApiService::AnswerMaker> maker;
        std::thread::id thread;
    };
    const auto handOver = [this](const backend::http::ApiRequest& request, Handed& handed) {
        const backend::http::Route* route = _backend.Api().Find(request.path);
        ASSERT_NE(route, nullptr);
        _backend.Api().HandleRouteAsync(*route, request,
                                        [&handed](backend::http::ApiService::AnswerMaker made) {
                                            std::lock_guard guard(handed.lock);
                                            handed.maker = std::move(made);
                                            handed.thread = std::this_thread::get_id();
                                            // Notified while the lock is held, so the waiting test
                                            // cannot go on until the maker and the thread id are
                                            // both in place.
                                            handed.arrived.notify_one();
                                        });
    };
    const auto made = [](Handed& handed) {
        std::unique_lock guard(handed.lock);
        // The condition also covers a maker that arrived before the wait began, and sends the test
        // back to waiting after a spurious wakeup.
        handed.arrived.wait(guard, [&] { return handed.maker.has_value(); });
        const backend::http::ApiAnswer answer = (*handed.maker)();
        // Parsing without exceptions turns a body that is not JSON into a discarded value, which
        // the checks then report.
        return Answer{answer.status, nlohmann::json::parse(answer.body, nullptr, false)};
    };

    // A write: the writer runs it and hands the maker over after the commit.
    const std::string fightId = NewFightId();
    Handed start;
    handOver(_backend.Request("POST", "/api/fight/start", StartFightBody(fightId, _character).dump(), _token),
             start);
    const Answer started = made(start);
    // Read without the lock, which is fine after made(): it has taken the lock after the callback
    // stored the id.
    EXPECT_NE(start.thread, std::this_thread::get_id());
    ASSERT_TRUE(started.Ok()) << started.json.dump();
    const std::string serverId = started.Data().at("serverId");
    EXPECT_EQ(started.Data().at("id"), fightId);
    // Committed: the same start sent again answers the same server id.
    const Answer again = _backend.Post("/api/fight/start", StartFightBody(fightId, _character), _token);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Data().at("serverId"), serverId);

    // The proof is built from the server id, so the end can be sent only once the start has been
    // answered.
    Handed end;
    handOver(_backend.Request("POST", "/api/fight/end",
                              EndFightBody(fightId, _character, ProofOf(serverId)).dump(), _token),
             end);
    const Answer ended = made(end);
    ASSERT_TRUE(ended.Ok()) << ended.json.dump();
    EXPECT_GT(ended.Data().at("coins").get<int>(), 0);
    // The wallet in the answer must match a balance read separately afterwards, which shows that
    // the reward was stored and not merely reported.
    EXPECT_EQ(Answer::Balance(ended.Data().at("wallet"), 1), _backend.Soft(_token));

    // A write the writer refuses: its error comes through the maker too, and nothing was written.
    Handed unknown;
    // The proof belongs to the fight played above, but the fight id is new and was never started,
    // hence the 404.
    handOver(_backend.Request("POST", "/api/fight/end",
                              EndFightBody(NewFightId(), _character, ProofOf(serverId)).dump(), _token),
             unknown);
    EXPECT_EQ(made(unknown).Code(), 404);

    // A body that cannot be decoded and a read are answered on this thread before the call returns.
    struct Case {
        const char* why;
        backend::http::ApiRequest request;
        int code;
    };
    const Case cases[] = {
        {"a record with a missing key",
         _backend.Request("POST", "/api/fight/start", R"({"id":")" + NewFightId() + R"("})", _token), 400},
        {"a read", _backend.Request("GET", "/api/auth", "", _token), 0},
    };
    for (const Case& item : cases) {
        Handed handed;
        handOver(item.request, handed);
        {
            // Checked before made(), which would wait and so hide a late delivery. The block gives
            // the lock back first, because made() takes it again and a std::mutex cannot be locked
            // twice by one thread.
            std::lock_guard guard(handed.lock);
            ASSERT_TRUE(handed.maker.has_value()) << item.why;
            EXPECT_EQ(handed.thread, std::this_thread::get_id()) << item.why;
        }
        const Answer answer = made(handed);
        EXPECT_EQ(answer.status, 200) << item.why;
        EXPECT_EQ(answer.Code(), item.code) << item.why << ": " << answer.json.dump();
    }
}

}  // namespace
}  // namespace backend_tests
