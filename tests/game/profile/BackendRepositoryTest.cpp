/*
 * Drives the backend repository against a scripted HTTP server and checks both ends of a call: the
 * Result handed to the caller and the requests that reached the server. A test scripts its
 * answers, starts a call, pumps frames until the task completes, then reads the server's request
 * log, the timing queue and the count of pending error reports. Some failures also queue a report
 * for /api/log; it goes out separately from the failed call, so tests wait for it on its own.
 * Options apply to the next repository instance, so they have to be set before a test first calls
 * Repository().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "game/profile/HeaderConstants.h"
#include "tests/game/profile/BackendTestFixture.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Envelope;
using backend_testing::FailedEnvelope;
using Script::Profile::BackendRepository;
using Script::Profile::GetProfileResponseDto;
using Script::Profile::Result;
using Script::Utils::ProjectPrefsV2;
using test_support::FaultServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

// A payload for a success envelope. The token t0k, the name BRAVO and the reward level 3 are read
// back by the success case below, so they have to change together with its expectations.
constexpr const char* ProfileData =
    R"({"token":"t0k","isHaveDailyReward":true,"dailyRewardLevel":3,"player":{"name":"BRAVO","level":7,"wallets":[{"type":1,"value":500}],"characters":[]},"isHaveLeaderBoardReward":false})";

// The repository's timing queue stays as the calls left it: the worker looked once, at its start.
class RepositoryTest : public BackendTest {
  protected:
    // The base SetUp has to run first: it shuts down any earlier repository and sets the options
    // back to their defaults, which would wipe out the one-hour worker wait if it ran afterwards.
    // The 200 for /api/log lets the server accept reports in tests that don't script that path
    // themselves.
    void SetUp() override {
        BackendTest::SetUp();
        BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
        _server.Script("/api/log", FaultServer::Answer::Status(200));
    }

    // Returns one parsed body per attempt in the order the server lists them, so a report that was
    // sent twice appears twice. A body that isn't valid JSON makes parse throw, which fails the
    // test.
    std::vector<nlohmann::json> ReportsReceived() const {
        std::vector<nlohmann::json> reports;
        for (const FaultServer::Request& request : _server.RequestsTo("/api/log")) {
            reports.push_back(nlohmann::json::parse(request.body));
        }
        return reports;
    }
};

// One scripted answer of /api/auth with the Result it has to turn into. A null developerMsg means
// the wording is not fixed: neither message is compared, and the developer message just has to be
// non-empty.
struct OutcomeCase {
    const char* name;
    FaultServer::Answer answer;
    int code;  // expected Code, or 1 for success
    const char* developerMsg;
    const char* userMsg;
    // True when the failure must leave exactly one pending error report, false when it must leave
    // none.
    bool reported;
};

TEST_F(RepositoryTest, EveryOutcomeOfTheRequestRoutineBecomesAResult) {
    // The table fixes three kinds of failure. An envelope with an error passes on the server's own
    // code and messages and is reported. A non-2xx status gives code 0 and is not reported; the
    // status is spelled by name where there is one (NotFound) and as a number otherwise (418). A
    // 2xx answer that can't be turned into the expected data gives -1 and is reported.
    const OutcomeCase cases[] = {
        {"success", FaultServer::Answer::Json(Envelope(ProfileData)), 1, "", "", false},
        {"server error 909", FaultServer::Answer::Json(FailedEnvelope(909, "old version", "update")), 909,
         "old version", "update", true},
        {"server error 404", FaultServer::Answer::Json(FailedEnvelope(404, "no profile", "none")), 404,
         "no profile", "none", true},
        {"status 500", FaultServer::Answer::Status(500, "<html>oops</html>"), 0,
         "httpClient.IsSuccessStatusCode = false. status code = InternalServerError",
         "Не удалось выполнить операцию", false},
        {"status 404", FaultServer::Answer::Status(404), 0,
         "httpClient.IsSuccessStatusCode = false. status code = NotFound", "Не удалось выполнить операцию",
         false},
        {"status 418", FaultServer::Answer::Status(418), 0,
         "httpClient.IsSuccessStatusCode = false. status code = 418", "Не удалось выполнить операцию", false},
        {"2xx empty body", FaultServer::Answer::Json(""), -1, nullptr, nullptr, true},
        {"2xx html", FaultServer::Answer::Json("<html>maintenance</html>"), -1, nullptr, nullptr, true},
        {"2xx data of the wrong type", FaultServer::Answer::Json(Envelope("5")), -1, nullptr, nullptr, true},
        {"2xx failed envelope without error", FaultServer::Answer::Json(R"({"data":null,"success":false})"),
         -1, nullptr, nullptr, true},
        {"2xx null data", FaultServer::Answer::Json(Envelope("null")), -1, nullptr, nullptr, true},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the timing queue first, so the single timing expected at the end of the case can
        // only come from this case's call.
        Repository().Queue().DrainAll();
        _server.ClearRequests();
        _server.Script("/api/log", FaultServer::Answer::Stall());  // the report stays pending: visible
        _server.Script("/api/auth", c.answer);

        const Result<GetProfileResponseDto> result = Await(Repository().GetAuthProfile());

        if (c.code == 1) {
            // ASSERT rather than EXPECT, because the lines below dereference the optional, which
            // is undefined behaviour when it is empty. A failure here also ends the remaining
            // cases.
            ASSERT_TRUE(result.Data.has_value());
            EXPECT_FALSE(result.Error.has_value());
            EXPECT_EQ(result.Data->token, "t0k");
            ASSERT_TRUE(result.Data->player.has_value());
            EXPECT_EQ(result.Data->player->name.value_or(""), "BRAVO");
            EXPECT_EQ(result.Data->dailyRewardLevel, 3);
        } else {
            EXPECT_FALSE(result.Data.has_value());
            ASSERT_TRUE(result.Error.has_value());
            EXPECT_EQ(result.Error->Code, c.code);
            // Only negative codes count as network problems: -1 does, while 0 for a bad status and
            // 909 from the server do not.
            EXPECT_EQ(result.IsNetworkProblem(), c.code < 0);
            if (c.developerMsg != nullptr) {
                EXPECT_EQ(result.Error->DeveloperMsg, c.developerMsg);
                EXPECT_EQ(result.Error->UserMsg, c.userMsg);
            } else {
                EXPECT_FALSE(result.Error->DeveloperMsg.empty());
            }
        }
        // Checked right after the call returns: the report is queued by then, and the stalled log
        // endpoint keeps it from being taken.
        EXPECT_EQ(Repository().PendingErrorReports(), c.reported ? 1u : 0u);

        // A timing is expected for failed calls as well as successful ones, one per call. The
        // duration just has to be non-negative, since a quick local answer may round down to zero.
        const auto timings = Repository().Queue().DrainAll();
        ASSERT_EQ(timings.size(), 1u);
        EXPECT_EQ(timings[0].method, "GET");
        EXPECT_EQ(timings[0].path, "/api/auth");
        EXPECT_GE(timings[0].duration, 0);

        BackendRepository::Shutdown();  // drops the stalled report before the next case
    }
}

// The report quotes the answer as received: errorMessage equals the whole envelope text, not just
// its developer message.
TEST_F(RepositoryTest, ServerErrorReportCarriesTheAnswersBody) {
    const std::string body = FailedEnvelope(909, "refused", "please update");
    _server.Script("/api/auth", FaultServer::Answer::Json(body));
    const auto result = Await(Repository().GetAuthProfile());
    ASSERT_EQ(result.Error->Code, 909);

    // The call's task completes without waiting for its report, so the arrival has to be awaited
    // before the request log is read.
    ASSERT_TRUE(_server.WaitForRequests("/api/log", 1, 10s));
    const auto reports = ReportsReceived();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["method"], "GET");
    EXPECT_EQ(reports[0]["uri"], "/api/auth");
    // A GET has no body, and the key is still present with an empty string.
    EXPECT_EQ(reports[0]["requestJson"], "");
    EXPECT_EQ(reports[0]["errorMessage"], body);
    EXPECT_TRUE(std::regex_match(reports[0]["id"].get<std::string>(), std::regex("[0-9a-f]{32}")));
    // Collecting the keys and matching them as a whole makes an additional key fail the test as
    // well as a missing one.
    std::vector<std::string> keys;
    for (const auto& [key, value] : reports[0].items()) {
        keys.push_back(key);
    }
    EXPECT_THAT(keys, ::testing::UnorderedElementsAre("method", "uri", "requestJson", "errorMessage", "id"));
}

TEST_F(RepositoryTest, RefusedConnectionGivesMinusTheSocketErrorAndAReportOnceTheServerIsBack) {
    // With the server stopped the connection is refused, so the failure comes from the socket and
    // not from an answer.
    _server.Stop();
    const auto result = Await(Repository().StartFight({.id = "f1", .characterId = "c1", .equipment = {}}));
    ASSERT_TRUE(result.Error.has_value());
    // A socket failure carries the negated errno value. On Linux ECONNREFUSED is 111, so the code
    // is -111, which stays distinct from the -1 of a time-out or an unreadable answer.
    EXPECT_EQ(result.Error->Code, -ECONNREFUSED);
    EXPECT_TRUE(result.IsNetworkProblem());
    EXPECT_EQ(result.Error->UserMsg, "A connection to the server could not be made.");
    EXPECT_EQ(Repository().PendingErrorReports(), 1u);

    // The report is posted again every second until the server takes it.
    _server.Start();
    ASSERT_TRUE(PumpUntil([&] { return _server.CountTo("/api/log") >= 1; }));
    const auto reports = ReportsReceived();
    // Attempts made while the server was down never reached it, so its log holds just the one that
    // got through.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["method"], "POST");
    EXPECT_EQ(reports[0]["uri"], "/api/fight/start");
    // Compared as text, so the key order and the compact form matter too, and an empty equipment
    // list has to be written as [] instead of being left out.
    EXPECT_EQ(reports[0]["requestJson"], R"({"id":"f1","characterId":"c1","equipment":[]})");
    const std::string message = reports[0]["errorMessage"];
    EXPECT_THAT(message, StartsWith("A connection to the server could not be made."));
    // The message must go on after the user's sentence, so the report holds more detail than the
    // player sees. The added text itself is not fixed here.
    EXPECT_GT(message.size(), std::string("A connection to the server could not be made.").size());
    // The server logs the request before the client has handled the answer, so the pending count
    // can still be 1 at this point and needs further frames to reach 0.
    ASSERT_TRUE(PumpUntil([&] { return Repository().PendingErrorReports() == 0; }));
}

TEST_F(RepositoryTest, StalledAnswerTimesOutWithCodeMinusOne) {
    // Shortens the second time-out from the fixture's 10 s to 300 ms, so the stalled answer runs
    // into it quickly.
    Script::Profile::BackendSettings::SetTimeouts(5s, 300ms);
    _server.Script("/api/leaderboard", FaultServer::Answer::Stall());
    const auto result = Await(Repository().GetLeaderBoard());
    ASSERT_TRUE(result.Error.has_value());
    EXPECT_EQ(result.Error->Code, -1);
    EXPECT_EQ(result.Error->UserMsg, "The request timed out.");
    // A call that timed out still leaves its timing in the queue.
    EXPECT_EQ(Repository().Queue().Count(), 1u);
}

// Makes three calls through one repository while the stored token changes between them, which
// shows that the token is looked up per request and not kept from the repository's creation.
TEST_F(RepositoryTest, DefaultHeadersGoWithEveryRequestAndTheTokenOnlyWhenSet) {
    _server.Script("/api/auth", FaultServer::Answer::Json(Envelope(ProfileData)));
    Script::Profile::BackendSettings::SetApiKey("keyfive");
    const std::string deviceId = ProjectPrefsV2::DeviceId();

    Await(Repository().GetAuthProfile());
    // A token made of spaces counts as not set: the header has to be absent, not present and
    // blank.
    ProjectPrefsV2::SetProfileToken("   ");
    Await(Repository().GetAuthProfile());
    ProjectPrefsV2::SetProfileToken("user-token-1");
    Await(Repository().GetAuthProfile());

    const auto requests = _server.RequestsTo("/api/auth");
    ASSERT_EQ(requests.size(), 3u);
    for (const FaultServer::Request& request : requests) {
        EXPECT_EQ(request.Header("X-ApiKey"), "keyfive");
        EXPECT_EQ(request.Header("X-AppVersion"), "1.1");
        EXPECT_EQ(request.Header("X-DeviceId"), deviceId);
        EXPECT_EQ(request.Header("X-GameVersion"), "1.1.7");
    }
    EXPECT_FALSE(requests[0].Header("X-UserToken").has_value());
    EXPECT_FALSE(requests[1].Header("X-UserToken").has_value());
    EXPECT_EQ(requests[2].Header("X-UserToken"), "user-token-1");
    // Without this, the header comparisons in the loop would also hold for an empty device id.
    EXPECT_FALSE(deviceId.empty());
}

// One endpoint method: how it is called, and what must reach the server.
struct EndpointCase {
    const char* name;
    const char* method;
    // Path plus query string, if there is one. It serves as the key for the scripted answer and is
    // compared with both the request's target and the timing's path, so the query has to appear in
    // all of them.
    const char* target;
    const char* body;  // exact body; nullptr: not checked here (a record); "" for a GET
    const char* data;  // the payload the server answers with
    std::function<std::function<bool()>(BackendRepository&)> call;  // starts the call; answers "succeeded?"
};

// Hides the result type, so calls returning different DTOs fit into one table. The lambda keeps
// its own copy of the task, which lets it outlive the expression that started the call. It answers
// false while the call is running and also when it finished with an error; the completion check
// comes first so that Result() is not asked for too early.
template <class T>
std::function<bool()> Track(engine::Task<Result<T>> task) {
    return [task] { return task.IsCompleted() && task.Result().Data.has_value(); };
}

TEST_F(RepositoryTest, EveryEndpointUsesItsPathMethodAndBody) {
    using namespace Script::Profile;
    // Most rows send a default-constructed request and get {} back, which is enough to count as
    // success. GetDailyQuests has three rows because its optional flag changes the target: no
    // argument gives no query, true gives tryChangeDay=True and false gives tryChangeDay=False,
    // with capital letters.
    const EndpointCase cases[] = {
        {"GetAuthProfile", "GET", "/api/auth", "", "{}", [](auto& r) { return Track(r.GetAuthProfile()); }},
        {"ImportPlayerProfile", "POST", "/api/auth/import", nullptr, "{}",
         [](auto& r) { return Track(r.ImportPlayerProfile({})); }},
        {"SetTutorialComplete", "POST", "/api/auth/tutorial-complete", "{}", "{}",
         [](auto& r) { return Track(r.SetTutorialComplete()); }},
        {"ChangeNickName", "POST", "/api/auth/change-name", R"({"name":"ALPHA"})", "{}",
         [](auto& r) { return Track(r.ChangeNickName({.name = "ALPHA"})); }},
        {"ChangeCrown", "POST", "/api/auth/change-crown", R"({"isCrownEquiped":true})", "{}",
         [](auto& r) { return Track(r.ChangeCrown({.isCrownEquiped = true})); }},
        {"AddFbLogin", "POST", "/api/auth/facebook", nullptr, "{}",
         [](auto& r) { return Track(r.AddFbLogin({})); }},
        {"StartFight", "POST", "/api/fight/start", nullptr, "{}",
         [](auto& r) { return Track(r.StartFight({})); }},
        {"EndFight", "POST", "/api/fight/end", nullptr, "{}", [](auto& r) { return Track(r.EndFight({})); }},
        {"EndFightBonus", "POST", "/api/fight/bonus", nullptr, "{}",
         [](auto& r) { return Track(r.EndFightBonus({})); }},
        {"SelectFraction", "POST", "/api/character/select", R"({"fraction":2})", "{}",
         [](auto& r) { return Track(r.SelectFraction({.fraction = 2})); }},
        {"SelectFraction1", "POST", "/api/character/create", R"({"fraction":3})", "{}",
         [](auto& r) { return Track(r.SelectFraction1({.fraction = 3})); }},
        {"InApPurchaseSuccess", "POST", "/api/in-ap-purchase/apply", nullptr, "{}",
         [](auto& r) { return Track(r.InApPurchaseSuccess({})); }},
        {"InApPurchasePrepare", "POST", "/api/in-ap-purchase/prepare", nullptr, R"({"anything":1})",
         [](auto& r) { return Track(r.InApPurchasePrepare({})); }},
        {"BuyCharacterWeapon", "POST", "/api/character/weapon/buy", nullptr, "{}",
         [](auto& r) { return Track(r.BuyCharacterWeapon({})); }},
        {"BuyEquipment", "POST", "/api/character/equipment/buy", nullptr, "{}",
         [](auto& r) { return Track(r.BuyEquipment({})); }},
        {"BuyCharacterSoldier", "POST", "/api/character/soldier/buy", nullptr, "{}",
         [](auto& r) { return Track(r.BuyCharacterSoldier({})); }},
        {"ChangeCharacterSoldier", "POST", "/api/character/soldier/change", nullptr, "{}",
         [](auto& r) { return Track(r.ChangeCharacterSoldier({})); }},
        {"BuySoldierSkin", "POST", "/api/character/soldier-skin/buy", nullptr, "{}",
         [](auto& r) { return Track(r.BuySoldierSkin({})); }},
        {"BuyCharacterLevel", "POST", "/api/character/level/buy", nullptr, "{}",
         [](auto& r) { return Track(r.BuyCharacterLevel({})); }},
        {"BuyCharacterTalent", "POST", "/api/character/talents/buy", nullptr, "{}",
         [](auto& r) { return Track(r.BuyCharacterTalent({})); }},
        {"ClearCharacterTalent", "POST", "/api/character/skills/reset", nullptr, "{}",
         [](auto& r) { return Track(r.ClearCharacterTalent({})); }},
        {"GetActualVersions", "POST", "/api/version", R"({"osType":2})", R"({"actualVersions":["1.1."]})",
         [](auto& r) { return Track(r.GetActualVersions({.osType = OsType::Ios})); }},
        {"GetApiVersion", "GET", "/api/version/api", "", R"("1.1")",
         [](auto& r) { return Track(r.GetApiVersion()); }},
        {"LoadStaticData", "POST", "/api/version/settings", "{}", "{}",
         [](auto& r) { return Track(r.LoadStaticData()); }},
        {"GetLeaderBoard", "GET", "/api/leaderboard", "", R"({"items":[]})",
         [](auto& r) { return Track(r.GetLeaderBoard()); }},
        {"ApplyLeaderBoard", "POST", "/api/leaderboard/reward", "{}", "{}",
         [](auto& r) { return Track(r.ApplyLeaderBoard()); }},
        {"GetDailyQuests", "GET", "/api/quests/daily", "", "{}",
         [](auto& r) { return Track(r.GetDailyQuests()); }},
        {"GetDailyQuests(true)", "GET", "/api/quests/daily?tryChangeDay=True", "", "{}",
         [](auto& r) { return Track(r.GetDailyQuests(true)); }},
        {"GetDailyQuests(false)", "GET", "/api/quests/daily?tryChangeDay=False", "", "{}",
         [](auto& r) { return Track(r.GetDailyQuests(false)); }},
        {"PickUpDailyQuest", "POST", "/api/quests/daily/pick-up", R"({"questId":"q7"})", "{}",
         [](auto& r) { return Track(r.PickUpDailyQuest({.questId = "q7"})); }},
        {"ApplyDailyReward", "POST", "/api/quests/daily/apply-reward", "{}", "{}",
         [](auto& r) { return Track(r.ApplyDailyReward()); }},
        {"RateUs", "POST", "/api/in-ap-purchase/rate-us", R"({"id":"r1"})", "{}",
         [](auto& r) { return Track(r.RateUs({.time = {}, .id = "r1"})); }},
        {"ShowAdSuccess", "POST", "/api/in-ap-purchase/show-ad", R"({"id":"a1","confirmation":"ad1.r1.c"})",
         "{}",
         [](auto& r) {
             return Track(r.ShowAdSuccess({.time = {}, .id = "a1", .confirmation = "ad1.r1.c"}));
         }},
    };
    std::set<std::string> paths;
    for (const EndpointCase& c : cases) {
        SCOPED_TRACE(c.name);
        _server.ClearRequests();
        _server.Script(c.target, FaultServer::Answer::Json(Envelope(c.data)));
        const std::function<bool()> succeeded = c.call(Repository());
        // Waits for the timing as well as the request: the request can reach the server before the
        // client has recorded its timing, and the drain below expects that timing to be there.
        ASSERT_TRUE(
            PumpUntil([&] { return _server.Requests().size() >= 1 && Repository().Queue().Count() >= 1; }));
        // The return value is ignored on purpose. If the call does not succeed within 5 s, the
        // next line reports it, and the checks on the request still run.
        PumpUntil([&] { return succeeded(); }, 5s);
        EXPECT_TRUE(succeeded());

        const auto requests = _server.RequestsTo(c.target);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, c.method);
        EXPECT_EQ(requests[0].target, c.target);
        // The string_view makes this compare characters; two const char pointers would be compared
        // by address.
        if (std::string_view(c.method) == "GET") {
            EXPECT_EQ(requests[0].body, "");
            EXPECT_FALSE(requests[0].Header("Content-Type").has_value());
        } else {
            EXPECT_THAT(requests[0].Header("Content-Type").value_or(""), StartsWith("application/json"));
            // A POST carries a JSON object even when the method has nothing to send, in which case
            // the body is {}.
            EXPECT_TRUE(nlohmann::json::parse(requests[0].body).is_object());
            if (c.body != nullptr) {
                EXPECT_EQ(requests[0].body, c.body);
            }
        }
        // The drain also resets the queue for the next row, whose wait would otherwise be met by
        // this row's timing.
        const auto timings = Repository().Queue().DrainAll();
        ASSERT_EQ(timings.size(), 1u);
        EXPECT_EQ(timings[0].method, c.method);
        EXPECT_EQ(timings[0].path, c.target);
        // Collects the path without its query, so the three GetDailyQuests rows count once: 33
        // rows give 31 different paths. A new endpoint needs a new row and a higher number below.
        paths.insert(requests[0].path);
    }
    EXPECT_EQ(paths.size(), 31u);  // every endpoint path of the client, once
}

// Fixes the size of the body as well as the missing key, so a field added to the request DTO fails
// here until the count is changed deliberately.
TEST_F(RepositoryTest, EndFightReportHasItsElevenKeysWithoutTheFightTime) {
    _server.Script("/api/fight/end", FaultServer::Answer::Json(Envelope("{}")));
    Script::Profile::Dto::EndFightRequestDto request;
    request.id = "0123456789abcdef0123456789abcdef";
    request.frags = 4;
    Await(Repository().EndFight(request));
    const auto requests = _server.RequestsTo("/api/fight/end");
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json body = nlohmann::json::parse(requests[0].body);
    EXPECT_EQ(body.size(), 11u);
    EXPECT_FALSE(body.contains("fightTime"));
    EXPECT_EQ(body["frags"], 4);
}

TEST_F(RepositoryTest, ErrorReportIsPostedAgainEverySecondWithTheSameBodyUntilTaken) {
    // Answers are used in order: 500, then 503, then 200. Both 5xx answers leave the report
    // pending, and the third attempt is taken.
    _server.Script("/api/log", {FaultServer::Answer::Status(500), FaultServer::Answer::Status(503),
                                FaultServer::Answer::Status(200)});
    _server.Script("/api/quests/daily", FaultServer::Answer::Json(FailedEnvelope(77, "dev", "user")));
    Await(Repository().GetDailyQuests());

    std::vector<double> arrivals;
    // The condition doubles as a recorder: whenever it runs, it stamps newly arrived attempts with
    // the runtime's clock. The inner loop catches up if more than one arrived since the last look,
    // which keeps one stamp per attempt.
    ASSERT_TRUE(PumpUntil([&] {
        while (static_cast<int>(arrivals.size()) < _server.CountTo("/api/log")) {
            arrivals.push_back(_runtime->Now());
        }
        return Repository().PendingErrorReports() == 0;
    }));
    const auto attempts = _server.RequestsTo("/api/log");
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].body, attempts[1].body);
    EXPECT_EQ(attempts[1].body, attempts[2].body);
    ASSERT_EQ(arrivals.size(), 3u);
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        // The small tolerance absorbs floating-point error in the one-second wait. The upper bound
        // of 1.2 s leaves room for the round trip and for frames that don't end exactly on the
        // second.
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 1.0 - 1e-6);
        EXPECT_LT(arrivals[i] - arrivals[i - 1], 1.2);
    }

    // Long enough for about three more attempts at one per second, so a report that was wrongly
    // kept would show up in the count.
    PumpFor(3.0);
    EXPECT_EQ(_server.CountTo("/api/log"), 3);  // taken: never sent again
}

// A 400 ends the report after a single attempt: it leaves the pending list and a log line says so.
// The 500 in the envelope below is the server's error code inside a 2xx answer, not an HTTP
// status.
TEST_F(RepositoryTest, ErrorReportRefusedWithAClientErrorIsNotSentAgain) {
    _server.Script("/api/log", FaultServer::Answer::Status(400));
    _server.Script("/api/auth", FaultServer::Answer::Json(FailedEnvelope(500, "dev", "user")));
    Await(Repository().GetAuthProfile());
    ASSERT_TRUE(PumpUntil([&] { return Repository().PendingErrorReports() == 0; }));
    PumpFor(3.0);
    EXPECT_EQ(_server.CountTo("/api/log"), 1);
    EXPECT_EQ(_log.CountContaining("refused with status 400; not sent again"), 1);
}

TEST_F(RepositoryTest, ErrorReportRefusedForItsRateIsSentAgainAfterTheLongerWait) {
    // Replaces the whole options value from SetUp, so the one-hour worker wait has to be stated
    // again. This works because no repository has been made in this test yet.
    BackendRepository::SetOptionsForNextInstance(
        {.workerWait = std::chrono::hours(1), .reportRateLimitedWait = 3s});
    // 429 is a client error too, but unlike 400 it keeps the report pending and makes it wait
    // reportRateLimitedWait instead of the usual second.
    _server.Script("/api/log", {FaultServer::Answer::Status(429), FaultServer::Answer::Status(429),
                                FaultServer::Answer::Status(200)});
    _server.Script("/api/auth", FaultServer::Answer::Json(FailedEnvelope(500, "dev", "user")));
    Await(Repository().GetAuthProfile());

    std::vector<double> arrivals;
    // Two waits of 3 s already take at least 6 s, so the limit is raised from the default 20 s to
    // 30 s.
    ASSERT_TRUE(PumpUntil(
        [&] {
            while (static_cast<int>(arrivals.size()) < _server.CountTo("/api/log")) {
                arrivals.push_back(_runtime->Now());
            }
            return Repository().PendingErrorReports() == 0;
        },
        30s));
    const auto attempts = _server.RequestsTo("/api/log");
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].body, attempts[2].body);
    ASSERT_EQ(arrivals.size(), 3u);
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 3.0 - 1e-6);
    }
    EXPECT_EQ(_log.CountContaining("not sent again"), 0);
}

TEST_F(RepositoryTest, ReportsGoOneAtATimeOldestFirstAndEachIdIsTakenOnce) {
    // The 500 ms limit ends the stalled first attempt soon, so the test does not sit through the
    // fixture's 10 s.
    Script::Profile::BackendSettings::SetTimeouts(5s, 500ms);
    // The first attempt stalls into the time-out; the server takes every later one.
    _server.Script("/api/log", {FaultServer::Answer::Stall(), FaultServer::Answer::Status(200)});
    _server.Script("/api/auth/change-name", FaultServer::Answer::Json(FailedEnvelope(409, "taken", "taken")));
    // The three names end up in requestJson, which is how the reports are told apart further down.
    for (const char* name : {"ONE", "TWO", "THREE"}) {
        Await(Repository().ChangeNickName({.name = name}));
    }
    // The report being sent still counts as pending; it leaves the list once it is settled, not
    // when its attempt starts.
    EXPECT_EQ(Repository().PendingErrorReports(), 3u);
    ASSERT_TRUE(_server.WaitForRequests("/api/log", 1, 10s));
    // Kept shorter than the 500 ms time-out, so that the first attempt is still stalled when the
    // count is checked. The pump gives the other two a chance to go out if they were not held
    // back.
    PumpFor(0.2);
    EXPECT_EQ(_server.CountTo("/api/log"), 1);  // the others wait behind the one in flight

    ASSERT_TRUE(PumpUntil([&] { return Repository().PendingErrorReports() == 0; }));
    const auto reports = ReportsReceived();
    // Four requests for three reports: the stalled attempt of ONE, its repeat, then TWO and THREE.
    ASSERT_EQ(reports.size(), 4u);
    // The stalled head went again; then the others in the order they failed.
    EXPECT_EQ(reports[0]["id"], reports[1]["id"]);
    // Starts at index 1 to skip the stalled attempt. requestJson is a string that itself holds
    // JSON, so it needs a second parse to reach the name.
    const std::vector<std::string> names = {
        nlohmann::json::parse(reports[1]["requestJson"].get<std::string>())["name"],
        nlohmann::json::parse(reports[2]["requestJson"].get<std::string>())["name"],
        nlohmann::json::parse(reports[3]["requestJson"].get<std::string>())["name"]};
    EXPECT_THAT(names, ::testing::ElementsAre("ONE", "TWO", "THREE"));
    std::set<std::string> ids;
    for (std::size_t i = 1; i < reports.size(); ++i) {
        ids.insert(reports[i]["id"].get<std::string>());
    }
    // Three distinct ids among the taken requests: a repeat keeps its id, while a new failure gets
    // a new one even though path and error are the same.
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(RepositoryTest, PendingReportsAreCappedDroppingTheOldest) {
    BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1), .reportCapacity = 2});
    // The stall keeps the server from taking a report, so the count can only be held down by the
    // capacity.
    _server.Script("/api/log", FaultServer::Answer::Stall());
    _server.Script("/api/auth", FaultServer::Answer::Json(FailedEnvelope(500, "dev", "user")));
    for (int i = 0; i < 4; ++i) {
        Await(Repository().GetAuthProfile());
    }
    // With room for 2, the first two failures fill the list, and the third and fourth each push
    // one out. That leaves 2 pending and 2 log lines.
    EXPECT_EQ(Repository().PendingErrorReports(), 2u);
    EXPECT_EQ(_log.CountContaining("reports are waiting already"), 2);
}

TEST_F(RepositoryTest, SecretsAreRedactedFromTheReport) {
    // The failed answer carries a token in its data, so redaction has to cover the server's answer
    // as well as the request that was sent.
    _server.Script(
        "/api/auth/facebook",
        FaultServer::Answer::Json(
            R"({"data":{"token":"tok-secret"},"success":false,"error":{"code":3,"developerMsg":"x","userMsg":"y"}})"));
    ProjectPrefsV2::SetProfileToken("header-token");
    Await(Repository().AddFbLogin(
        {.accessToken = "fb-secret", .userId = "u-42", .clientToken = "client-secret"}));
    ASSERT_TRUE(_server.WaitForRequests("/api/log", 1, 10s));

    const auto requests = _server.RequestsTo("/api/log");
    ASSERT_EQ(requests.size(), 1u);
    // These search the raw body of the report, so a secret is found in whichever field it might
    // have ended up.
    EXPECT_THAT(requests[0].body, ::testing::Not(HasSubstr("fb-secret")));
    EXPECT_THAT(requests[0].body, ::testing::Not(HasSubstr("client-secret")));
    EXPECT_THAT(requests[0].body, ::testing::Not(HasSubstr("tok-secret")));
    const nlohmann::json report = nlohmann::json::parse(requests[0].body);
    // Redaction replaces values and leaves the structure alone: the text still parses, the keys
    // stay, and harmless fields such as userId and the error code keep their values.
    const nlohmann::json sent = nlohmann::json::parse(report["requestJson"].get<std::string>());
    EXPECT_EQ(sent["accessToken"], "[redacted]");
    EXPECT_EQ(sent["clientToken"], "[redacted]");
    EXPECT_EQ(sent["userId"], "u-42");
    const nlohmann::json answer = nlohmann::json::parse(report["errorMessage"].get<std::string>());
    EXPECT_EQ(answer["data"]["token"], "[redacted]");
    EXPECT_EQ(answer["error"]["code"], 3);
    // The report goes with the user's token, read when it was made.
    EXPECT_EQ(requests[0].Header("X-UserToken"), "header-token");
}

TEST_F(RepositoryTest, NoReportAttemptStartsAfterTheApplicationQuits) {
    // The component is created before the call, so it is in place to raise the cancellation signal
    // when the application quits.
    auto& holder = engine::GameObject::Create("Quit");
    holder.AddComponent<Script::Managers::GlobalCancellationToken>();
    // A 500 would normally be tried again after a second, so a count that stays at 1 below is due
    // to the quit and not to the answer.
    _server.Script("/api/log", FaultServer::Answer::Status(500));
    _server.Script("/api/auth", FaultServer::Answer::Json(FailedEnvelope(500, "dev", "user")));
    Await(Repository().GetAuthProfile());
    // Lets the first attempt reach the server before quitting; otherwise the expected count of 1
    // would depend on timing.
    ASSERT_TRUE(_server.WaitForRequests("/api/log", 1, 10s));

    engine::Application::Quit();
    ASSERT_TRUE(Script::Managers::GlobalCancellationToken::IsCancellationRequested());
    PumpFor(3.0);
    EXPECT_EQ(_server.CountTo("/api/log"), 1);
    // The report is given up, not kept waiting: the list is empty although the server never
    // accepted it.
    EXPECT_EQ(Repository().PendingErrorReports(), 0u);
}

}  // namespace
