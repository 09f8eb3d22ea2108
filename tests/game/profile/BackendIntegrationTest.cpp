/*
 * Runs the client's repository against a real server process and checks both the answers and the
 * rows the server writes to its database. The fixture starts the process in its constructor,
 * before SetUp, and gives the client its address and key. The profile token in ProjectPrefsV2 ties
 * the calls together: NewPlayer stores it, and later requests are made as that player. Await,
 * PumpFor and PumpUntil let the client's work go on while a test waits. Tests that need an outage
 * stop the process and start it again, then look for what the client kept and sent later.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>

#include "backend/rules/StandInSigner.h"
#include "engine/core/Random.h"
#include "game/profile/records/WireRecords.h"
#include "tests/game/profile/BackendDatabase.h"
#include "tests/game/profile/BackendTestFixture.h"
#include "tests/game/profile/HangarUiScene.h"
#include "tests/support/BackendProcess.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Database;
using backend_testing::HangarUi;
using Script::Profile::BackendOperationWindow;
using Script::Profile::BackendRepository;
using Script::Profile::GetProfileResponseDto;
using Script::Profile::Result;
using Script::Utils::ProjectPrefsV2;
using test_support::BackendProcess;
using test_support::FaultServer;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

// The fight proof the backend checks: each byte of the server's fight id XOR 0xA7, rotated left by 3
// bits, plus 0x3C, written back as lower-case hex.
std::string ProofOf(const std::string& serverId) {
    // Worked through for "00": XOR gives A7, the rotation 3D, the sum 79, so the proof is "79".
    // For "58" the XOR gives FF, which the rotation leaves as it is, and the sum 13B is cut to 3B,
    // giving "3b".
    static constexpr char Digits[] = "0123456789abcdef";
    std::string proof;
    // Takes two digits at a time. A last single digit is left out, and an empty id gives an empty
    // proof. The id has to be plain hex without separators, or the pairs no longer line up with
    // its bytes.
    for (std::size_t i = 0; i + 1 < serverId.size(); i += 2) {
        const auto byte = static_cast<uint8_t>(std::stoi(serverId.substr(i, 2), nullptr, 16));
        uint8_t x = byte ^ 0xA7;
        // The shift is done in int, so the cast is needed to drop the bits above the eighth; x >>
        // 5 brings those three bits back at the bottom.
        x = static_cast<uint8_t>((x << 3) | (x >> 5));
        // The sum wraps at 256.
        x = static_cast<uint8_t>(x + 0x3C);
        proof += Digits[x >> 4];
        proof += Digits[x & 0xF];
    }
    return proof;
}

BackendProcess::Options ProcessOptions() {
    BackendProcess::Options options;
    // A fixed port, so that the server comes back where the client looks for it after a stop.
    options.port = FaultServer::UnusedPort();
    return options;
}

// The real game-backend on a loopback port with a database of its own, driven through the client.
class BackendIntegrationTest : public BackendTest {
  protected:
    // Each test gets a process of its own. It is built after the base fixture and destroyed before
    // it, and it is already running when SetUp asks for its key.
    BackendIntegrationTest() : _backend(ProcessOptions()) { _backend.Start(); }

    void SetUp() override {
        BackendTest::SetUp();
        // Set after the base class has finished its own set-up, so that nothing done there can
        // replace it.
        Script::Profile::BackendSettings::SetApiKey(_backend.ApiKey());
    }

    std::string BaseAddress() override { return _backend.BaseUrl(); }

    // Sets only the fields listed here; the others keep the defaults of the record.
    static Script::Profile::Dto::ImportPlayerProfileDto NewPlayerImport() {
        Script::Profile::Dto::ImportPlayerProfileDto import;
        import.playerLevel = 1;
        import.playerGrenadeMaxCount = 1;
        import.playerAidMaxCount = 1;
        import.playerCoinMultiplier = 1;
        import.playerCriticalChance = 20;
        import.playerName = "Player_100001";
        return import;
    }

    // A new player with one character, signed in on this device; answers the character's id.
    std::string NewPlayer() {
        // Makes three requests in a fixed order: the import, the creation of the character, and
        // the profile read in SelectedCharacterId. The timing log test lists exactly these three
        // first, so a request added here changes what it must expect.
        const auto imported = Await(Repository().ImportPlayerProfile(NewPlayerImport()));
        EXPECT_TRUE(imported.Data.has_value()) << (imported.Error ? imported.Error->ToString() : "");
        // The EXPECT above does not stop the function, so it leaves here before touching missing
        // data. The empty id tells the caller, and the tests assert on it.
        if (!imported.Data) {
            return {};
        }
        // Stored before the next call, because that call has to be made as the new profile.
        ProjectPrefsV2::SetProfileToken(imported.Data->token);
        const auto created = Await(Repository().SelectFraction1({.fraction = 0}));
        EXPECT_TRUE(created.Data.has_value()) << (created.Error ? created.Error->ToString() : "");
        return SelectedCharacterId();
    }

    // Answers the first character marked as selected. A failed request, a profile without
    // characters and a list with none selected all give an empty string.
    std::string SelectedCharacterId() {
        const auto profile = Await(Repository().GetAuthProfile());
        if (profile.Data && profile.Data->player && profile.Data->player->characters) {
            for (const auto& character : *profile.Data->player->characters) {
                if (character.isSelected) {
                    return character.id;
                }
            }
        }
        return {};
    }

    BackendProcess _backend;
};

TEST_F(BackendIntegrationTest, AuthWithoutAProfileAnswers404AndTheImportCreatesOne) {
    // The database is new and nothing has been imported yet, so there is no profile to find.
    const auto unknown = Await(Repository().GetAuthProfile());
    ASSERT_TRUE(unknown.Error.has_value());
    EXPECT_EQ(unknown.Error->Code, 404);

    ProjectPrefsV2::SetProfileToken("0000000000000000000000000000000000000000000000000000000000000000");
    const auto forged = Await(Repository().GetAuthProfile());
    ASSERT_TRUE(forged.Error.has_value());
    EXPECT_EQ(forged.Error->Code, 404);

    ProjectPrefsV2::SetProfileToken("");
    const auto imported = Await(Repository().ImportPlayerProfile(NewPlayerImport()));
    ASSERT_TRUE(imported.Data.has_value()) << imported.Error->ToString();
    const std::string token = imported.Data->token;
    // regex_match has to cover the whole token: at least 32 characters, with no others allowed
    // than letters, digits, "_" and "-".
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9A-Za-z_-]{32,}"))) << token;

    ProjectPrefsV2::SetProfileToken(token);
    const auto loaded = Await(Repository().GetAuthProfile());
    ASSERT_TRUE(loaded.Data.has_value()) << loaded.Error->ToString();
    // Loading the profile must hand back the token it was loaded with, not a new one.
    EXPECT_EQ(loaded.Data->token, token);
    ASSERT_TRUE(loaded.Data->player.has_value());
    EXPECT_TRUE(loaded.Data->player->name.has_value());
}

TEST_F(BackendIntegrationTest, AuthOfARefusedVersionAnswers909) {
    // Has to be set before the request whose refusal is checked.
    engine::Application::SetVersion("0.5.0");
    const auto refused = Await(Repository().GetAuthProfile());
    ASSERT_TRUE(refused.Error.has_value());
    EXPECT_EQ(refused.Error->Code, 909);
    // The refusal is a complete answer from the server. Taken for a network problem, it would be
    // one to try again, although the same version would be refused each time.
    EXPECT_FALSE(refused.IsNetworkProblem());
}

// One endpoint's call and the answer it must get with the data a new player has: success (0) or the
// server's code for that refusal, never any other (a changed wire form would be a 400).
struct RoundTrip {
    // Shown with a failure, to tell which row it came from.
    const char* name;
    int expectedCode;
    // Works in two stages: calling it starts the request and hands back a second function, which
    // reads the outcome. The loop calls the second only once the request has finished.
    std::function<std::function<std::optional<Script::Profile::ResultError>()>(BackendRepository&)> call;
};

// Wraps a task of any result type in a function of one common type, so that endpoints with
// different answers fit into the same table. The task is captured by value and stays available
// until the outcome is read.
template <class T>
std::function<std::optional<Script::Profile::ResultError>()> Outcome(engine::Task<Result<T>> task) {
    return [task]() -> std::optional<Script::Profile::ResultError> {
        const Result<T> result = task.Result();
        if (!result.Error && !result.Data) {
            // An answer with neither part would otherwise look like a success. -999 equals none of
            // the expected codes, so such a row fails.
            return Script::Profile::ResultError(-999, "neither data nor error", "");
        }
        return result.Error;
    };
}

TEST_F(BackendIntegrationTest, EveryEndpointMakesTheRoundTrip) {
    using namespace Script::Profile;
    const std::string characterId = NewPlayer();
    ASSERT_FALSE(characterId.empty());
    const std::string fightId = engine::NewGuid();
    // Filled in when the StartFight row's outcome is read and used by the EndFight row, which is
    // why those two must stay in this order.
    std::string serverId;

    // The rows run from top to bottom against the same player, so a row can depend on what an
    // earlier one changed. The lambdas hold references to the locals above and must not outlive
    // this test.
    std::vector<RoundTrip> trips = {
        {"GetAuthProfile", 0, [](auto& r) { return Outcome(r.GetAuthProfile()); }},
        {"ImportPlayerProfile", 0, [](auto& r) { return Outcome(r.ImportPlayerProfile(NewPlayerImport())); }},
        {"SetTutorialComplete", 0, [](auto& r) { return Outcome(r.SetTutorialComplete()); }},
        {"ChangeNickName", 0, [](auto& r) { return Outcome(r.ChangeNickName({.name = "ROUNDTRIP"})); }},
        {"ChangeCrown", 0, [](auto& r) { return Outcome(r.ChangeCrown({.isCrownEquiped = false})); }},
        // the social token is forged
        {"AddFbLogin", 403,
         [](auto& r) {
             return Outcome(r.AddFbLogin({.accessToken = "forged", .userId = "u", .clientToken = "c"}));
         }},
        {"StartFight", 0,
         [&](auto& r) {
             Dto::StartFightRequestDto request{.id = fightId, .characterId = characterId, .equipment = {}};
             auto task = r.StartFight(request);
             // Written out instead of using Outcome, because the server's id has to be taken from
             // the answer as well. The id is a reference to the local above, while the task is a
             // copy.
             return std::function<std::optional<ResultError>()>(
                 [task, &serverId]() -> std::optional<ResultError> {
                     const auto result = task.Result();
                     if (result.Data) {
                         serverId = result.Data->serverId;
                     }
                     return result.Error;
                 });
         }},
        {"EndFight", 0,
         [&](auto& r) {
             Dto::EndFightRequestDto request;
             request.isWin = true;
             request.frags = 3;
             request.damage = 2500;
             request.matchMode = static_cast<decltype(request.matchMode)>(2);
             request.playerTeam = static_cast<decltype(request.playerTeam)>(1);
             request.playersCount = static_cast<decltype(request.playersCount)>(3);
             request.characterId = characterId;
             request.id = fightId;
             // Worked out when this row runs, not when the table is built; by then the StartFight
             // row has stored the id. Had that row failed, the id and so the proof would be empty,
             // and this row would most likely fail with it.
             request.hash = ProofOf(serverId);
             return Outcome(r.EndFight(request));
         }},
        {"EndFightBonus", 0,
         [&](auto& r) {
             Dto::EndFightBonusRequestDto request;
             request.isFree = true;
             // The same fight id as in the two rows before, so the bonus belongs to the fight that
             // has just ended.
             request.id = fightId;
             return Outcome(r.EndFightBonus(request));
         }},
        {"SelectFraction", 0, [](auto& r) { return Outcome(r.SelectFraction({.fraction = 0})); }},
        {"SelectFraction1", 0, [](auto& r) { return Outcome(r.SelectFraction1({.fraction = 0})); }},
        // an unknown product: never granted
        {"InApPurchaseSuccess", 460,
         [](auto& r) {
             Dto::InApPurchaseSuccessRequestDto request;
             request.key = "no-such-product";
             request.id = engine::NewGuid();
             request.receipt = "forged";
             return Outcome(r.InApPurchaseSuccess(request));
         }},
        {"InApPurchasePrepare", 0,
         [](auto& r) { return Outcome(r.InApPurchasePrepare({.id = engine::NewGuid()})); }},
        // not a weapon of the character's fraction
        {"BuyCharacterWeapon", 403,
         [&](auto& r) {
             return Outcome(r.BuyCharacterWeapon(
                 {.fraction = 0, .weaponId = 1, .characterId = characterId, .weaponLevel = 1, .price = 0}));
         }},
        {"BuyEquipment", 0,
         [&](auto& r) {
             BuyCharacterEquipmentRequest request;
             request.id = 1;
             request.characterId = characterId;
             request.level = 1;
             request.type = static_cast<decltype(request.type)>(1);
             return Outcome(r.BuyEquipment(request));
         }},
        {"BuyCharacterSoldier", 0,
         [&](auto& r) {
             return Outcome(
                 r.BuyCharacterSoldier({.id = 1, .level = 1, .characterId = characterId, .price = 0}));
         }},
        {"ChangeCharacterSoldier", 0,
         [&](auto& r) {
             // Names soldier 1, which the row above has just bought for the same character.
             return Outcome(r.ChangeCharacterSoldier({.id = 1, .characterId = characterId, .skinId = 0}));
         }},
        // a new player cannot pay for it
        {"BuySoldierSkin", 402, [](auto& r) { return Outcome(r.BuySoldierSkin({.id = 1, .price = 0})); }},
        {"BuyCharacterLevel", 0,
         [&](auto& r) {
             return Outcome(r.BuyCharacterLevel({.fraction = 0, .level = 1, .characterId = characterId}));
         }},
        // no talent points yet
        {"BuyCharacterTalent", 402,
         [&](auto& r) {
             BuyCharacterTalentRequest request;
             request.talentId = "10002";
             request.characterId = characterId;
             return Outcome(r.BuyCharacterTalent(request));
         }},
        {"ClearCharacterTalent", 0,
         [&](auto& r) { return Outcome(r.ClearCharacterTalent({.characterId = characterId})); }},
        {"GetActualVersions", 0,
         [](auto& r) { return Outcome(r.GetActualVersions({.osType = OsType::Android})); }},
        {"GetApiVersion", 0, [](auto& r) { return Outcome(r.GetApiVersion()); }},
        {"LoadStaticData", 0, [](auto& r) { return Outcome(r.LoadStaticData()); }},
        {"GetLeaderBoard", 0, [](auto& r) { return Outcome(r.GetLeaderBoard()); }},
        {"ApplyLeaderBoard", 0, [](auto& r) { return Outcome(r.ApplyLeaderBoard()); }},
        {"GetDailyQuests", 0, [](auto& r) { return Outcome(r.GetDailyQuests()); }},
        {"GetDailyQuests(true)", 0, [](auto& r) { return Outcome(r.GetDailyQuests(true)); }},
        // no such quest of the player's
        {"PickUpDailyQuest", 403,
         [](auto& r) { return Outcome(r.PickUpDailyQuest({.questId = "no-such-quest"})); }},
        {"ApplyDailyReward", 0, [](auto& r) { return Outcome(r.ApplyDailyReward()); }},
        {"RateUs", 0, [](auto& r) { return Outcome(r.RateUs({.time = {}, .id = engine::NewGuid()})); }},
        {"ShowAdSuccess", 0,
         [&](auto& r) {
             // The confirmation is signed with the secret of this very process, read when the row
             // runs, so it matches the server the request goes to.
             return Outcome(r.ShowAdSuccess({.time = {},
                                             .id = engine::NewGuid(),
                                             .confirmation = backend::rules::StandInSigner::SignAdReward(
                                                 _backend.SdkSecret(), "reward-1")}));
         }},
    };
    // The import above signed a new profile in on this device: keep playing the first one.
    const std::string token = ProjectPrefsV2::ProfileToken();
    for (const RoundTrip& trip : trips) {
        SCOPED_TRACE(trip.name);
        ProjectPrefsV2::SetProfileToken(token);
        // Emptied first, so that a count of one below can only come from this row's call.
        Repository().Queue().DrainAll();
        const std::function<std::optional<ResultError>()> outcome = trip.call(Repository());
        // A finished call leaves one timing entry in the queue, and this serves as the sign that
        // the outcome may be read. It works the same for endpoints of different result types, and
        // for refusals as well as successes.
        ASSERT_TRUE(PumpUntil([&] { return Repository().Queue().Count() == 1; }));
        const std::optional<ResultError> error = outcome();
        // No error counts as 0, which is how the table writes a success.
        EXPECT_EQ(error ? error->Code : 0, trip.expectedCode) << (error ? error->ToString() : "a success");
    }
}

TEST_F(BackendIntegrationTest, RetryWrappersRideOutAServerRestart) {
    ASSERT_FALSE(NewPlayer().empty());
    HangarUi ui = HangarUi::Build();
    int retries = 0;
    // Counts for both wrappers started below, since they share this one callback.
    BackendOperationWindow::OnRetryStartedAction = [&] { ++retries; };

    _backend.Stop();
    const auto profile =
        BackendOperationWindow::ExecuteRemote([this] { return Repository().GetAuthProfile(); });
    const auto tutorial = BackendOperationWindow::ExecuteRemote(
        [this]() -> engine::Task<bool> {
            const auto result = co_await Repository().SetTutorialComplete();
            // Ends the repetition on success and also on an answer from the server, even a
            // refusal. Only negative codes, the transport failures, give false and another
            // attempt: -111 repeats, 404 does not.
            co_return !result.Error || result.Error->Code >= 0;
        },
        10);
    PumpFor(2.5);
    EXPECT_FALSE(profile.IsCompleted());
    EXPECT_FALSE(tutorial.IsCompleted());
    // With a pause of one second, 2.5 s has room for attempts at about 0, 1 and 2 s in each
    // wrapper, six in all. Asking for four leaves slack for attempts that fail slowly.
    EXPECT_GE(retries, 4);
    EXPECT_TRUE(ui.connection->GetGameObject().ActiveSelf());

    _backend.Start();
    const Result<GetProfileResponseDto> loaded = Await(profile);
    AwaitDone(tutorial);
    ASSERT_TRUE(loaded.Data.has_value()) << loaded.Error->ToString();
    EXPECT_EQ(loaded.Data->token, ProjectPrefsV2::ProfileToken());
    EXPECT_FALSE(ui.connection->GetGameObject().ActiveSelf());
    // Read again, because the first profile may have been answered before the tutorial call got
    // through.
    const auto after = Await(Repository().GetAuthProfile());
    ASSERT_TRUE(after.Data && after.Data->player);
    EXPECT_TRUE(after.Data->player->isTutorialCompleted);
}

TEST_F(BackendIntegrationTest, TimingBatchesArriveAtTheTimingLog) {
    // Applies to the next repository instance, so it must come before NewPlayer, the first use of
    // the repository in this test. The short wait lets the batches go out soon.
    BackendRepository::SetOptionsForNextInstance({.workerWait = 100ms});
    ASSERT_FALSE(NewPlayer().empty());
    Await(Repository().GetLeaderBoard());
    Await(Repository().LoadStaticData());
    Await(Repository().GetDailyQuests(true));

    Database database(_backend.DatabasePath());
    std::vector<std::string> rows;
    // The entries are sent in the background after the calls have been answered, so the log is
    // read again and again until six rows are there or 10 s have passed.
    ASSERT_TRUE(PumpUntil(
        [&] {
            rows = database.Column("SELECT method || ' ' || path FROM timing_log ORDER BY id");
            return rows.size() >= 6;
        },
        10s));
    // The rows stand in the order of the calls. The first three come from NewPlayer, the others
    // from the three calls above.
    EXPECT_THAT(rows,
                ElementsAre("POST /api/auth/import", "POST /api/character/create", "GET /api/auth",
                            "GET /api/leaderboard", "POST /api/version/settings", "GET /api/quests/daily"));
}

TEST_F(BackendIntegrationTest, AQueueFilledDuringAnOutageReachesTheTimingLogWhole) {
    BackendRepository::SetOptionsForNextInstance({.workerWait = 100ms});
    // Stopped before the first entry is queued, so that none can be delivered until the queue is
    // full.
    _backend.Stop();
    constexpr int Count = 10000;  // the queue's cap
    for (int i = 0; i < Count; ++i) {
        // The duration serves as a serial number, which makes a lost or doubled entry visible in
        // the log.
        Repository().Queue().Enqueue({.method = "POST", .path = "/api/fight/end", .time = {}, .duration = i});
    }
    _backend.Start();

    Database database(_backend.DatabasePath());
    std::vector<std::string> durations;
    ASSERT_TRUE(PumpUntil(
        [&] {
            durations = database.Column("SELECT duration FROM timing_log ORDER BY id");
            return durations.size() >= static_cast<std::size_t>(Count);
        },
        30s))
        << durations.size() << " of " << Count << " arrived";
    // Each entry once (a batch that failed during the outage went back behind newer ones).
    std::set<int> seen;
    for (const std::string& duration : durations) {
        seen.insert(std::stoi(duration));
    }
    // The two sizes are checked for different faults: too many rows mean doubled entries, too few
    // distinct values mean lost ones. With 10000 distinct values running from 0 to 9999, every
    // number must be there.
    EXPECT_EQ(durations.size(), static_cast<std::size_t>(Count));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Count));
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), Count - 1);
}

TEST_F(BackendIntegrationTest, ErrorReportsArriveOncePerId) {
    ASSERT_FALSE(NewPlayer().empty());
    // Names the server refuses: each failure starts one report.
    for (const char* name : {"x", "<b>bold</b>", "ab"}) {
        const auto refused = Await(Repository().ChangeNickName({.name = name}));
        ASSERT_TRUE(refused.Error.has_value());
        // A positive code shows that the server itself refused the name and that the call did not
        // fail on the way.
        EXPECT_GT(refused.Error->Code, 0);
    }
    // One more while the server is away: its report is sent again until the server is back.
    _backend.Stop();
    const auto away = Await(Repository().GetLeaderBoard());
    ASSERT_TRUE(away.IsNetworkProblem());
    // Keeps the server away long enough for sending the report to fail before the restart.
    PumpFor(2.0);
    _backend.Start();
    ASSERT_TRUE(PumpUntil([&] { return Repository().PendingErrorReports() == 0; }));
    // Gives a report sent twice the time to arrive, so that the counts below would show it.
    PumpFor(2.0);

    Database database(_backend.DatabasePath());
    const auto ids = database.Column("SELECT id FROM error_report ORDER BY received_at");
    // Three refused names and one failed call during the outage.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    const auto uris = database.Column("SELECT uri FROM error_report ORDER BY received_at, rowid");
    EXPECT_EQ(std::count(uris.begin(), uris.end(), "/api/auth/change-name"), 3);
    EXPECT_EQ(std::count(uris.begin(), uris.end(), "/api/leaderboard"), 1);
}

}  // namespace
