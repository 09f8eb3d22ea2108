/*
 * Exercises a battle record from its first flag point to the return to the hangar. Deciding the
 * match stores the result, shows the result window, records analytics events, starts the fight-end
 * report and arms a three-second timer that loads the loader scene. The tests set that off through
 * SetMatchResult or the flag score, then pump the runtime until the scripted server has answered
 * or enough time has passed. The current record, the scene registry, the preferences and the
 * analytics services are shared by the whole process, so the fixture resets or restores them
 * around each test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/TaskCompletionSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/sdk/Analytics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/flow/TeamFlagScore.h"
#include "game/battle/hud/UiMatchResult.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/vibration/Vibration.h"
#include "tests/game/profile/BackendTestFixture.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Envelope;
using engine::sdk::AnalyticsService;
using engine::sdk::AppMetrics;
using engine::sdk::SocialAppEvents;
using Script::Data::BattleInfo;
using Script::Data::TeamFlagScore;
using Script::Enums::MatchMode;
using Script::Enums::MatchResult;
using Script::Enums::PlayersCount;
using Script::Enums::Team;
using Script::Managers::GameState;
using Script::Ui::Battle::UiMatchResult;
using Script::Utils::ProjectPrefsV2;
using Script::Utils::SceneLoader;
using test_support::FaultServer;

// The coins field is 200 and the wallet entry 280, so a record that took its coins from the wallet
// would fail the checks for 200.
constexpr const char* EndFightAnswer =
    R"({"exp":900,"level":2,"levelProgress":40,"winStreakCount":3,"totalBattles":5,"coins":200,"wallet":[{"type":1,"value":280}]})";

// A battle record made current, a scripted backend for its reports, a stand-in loader scene that the
// way back to the hangar loads, and empty analytics services.
class BattleRecordTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The options reach the next instance made, so they are set before a test does anything
        // that reports to the backend.
        Script::Profile::BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
        _server.Script("/api/log", FaultServer::Answer::Status(200));
        _server.Script("/api/fight/end", FaultServer::Answer::Json(Envelope(EndFightAnswer)));

        _savedBattle = GameState::CurrentBattleInfo;
        if (const engine::SceneBuilder* loader = engine::SceneRegistry::Find(SceneLoader::SceneName)) {
            _savedLoader = *loader;
        }
        engine::SceneRegistry::Register(SceneLoader::SceneName,
                                        [] { engine::GameObject::Create("LoaderRoot"); });
        engine::SceneRegistry::Register("BattleMap", [] { engine::GameObject::Create("MapRoot"); });
        // A battle scene is active from the start, so LoaderLoaded is false until something really
        // loads the loader.
        _runtime.LoadScene("BattleMap");
        SceneLoader::TargetSceneName.clear();

        // The tests count events exactly, so whatever earlier tests recorded in these process-wide
        // services has to go first.
        AppMetrics::Instance().ResetForTests();
        AnalyticsService::Instance().ResetForTests();
        SocialAppEvents::Instance().ResetForTests();
        Script::Utils::ProjectPrefs::ResetProcessState();
        Script::Utils::LocalizationManager::ResetForTests();

        Battle() = std::make_shared<BattleInfo>(MatchMode::TeamMatch, PlayersCount::EightXEight);
    }

    void TearDown() override {
        // Dropping the test's record also drops its hangar timer, so that it cannot fire into the
        // loader scene restored below.
        Battle().reset();
        GameState::CurrentBattleInfo = _savedBattle;
        // An empty builder means that no loader was registered before the test, so there is none
        // to put back.
        if (_savedLoader) {
            engine::SceneRegistry::Register(SceneLoader::SceneName, _savedLoader);
        }
        Script::Utils::ProjectPrefs::ResetProcessState();
        BackendTest::TearDown();
    }

    // Returns the global pointer itself by reference, so a test can replace or reset the current
    // record by assigning to it.
    static std::shared_ptr<BattleInfo>& Battle() { return GameState::CurrentBattleInfo; }

    // The battle HUD's result window, started.
    UiMatchResult& ResultWindow() {
        engine::GameObject& root = engine::GameObject::CreateUi("UiMatchResult");
        root.AddComponent<engine::ui::Canvas>();
        auto& window = root.AddComponent<UiMatchResult>();
        window.winWindow = engine::GameObject::CreateUi("Win", &root.GetTransform());
        window.loseWindow = engine::GameObject::CreateUi("Lose", &root.GetTransform());
        window.winMessage = &window.winWindow->AddComponent<engine::ui::Text>();
        window.loseMessage = &window.loseWindow->AddComponent<engine::ui::Text>();
        // The window starts during this frame, so its windows and messages have to be assigned
        // before it.
        _runtime.StepFrames(1);
        return window;
    }

    // Waits for the fight-end report that deciding the match started.
    void AwaitReport() {
        // A fatal check leaves just this helper, not the calling test. It fails when the match was
        // not decided or when the decision started no report.
        ASSERT_TRUE(Battle()->ServerTask().IsValid());
        AwaitDone(Battle()->ServerTask());
    }

    bool LoaderLoaded() { return engine::SceneManager::GetActiveScene().Name() == SceneLoader::SceneName; }

    std::shared_ptr<BattleInfo> _savedBattle;
    engine::SceneBuilder _savedLoader;
};

// --- the flag score ---------------------------------------------------------------------------------

TEST_F(BattleRecordTest, TheFlagDecidesAtHalfTheMatchLengthAndIgnoresLaterPoints) {
    struct Case {
        Team playerTeam;
        MatchResult expected;
    };
    // Team A scores the deciding point in both passes, so the result depends on the player's side
    // alone: a win on A, a loss on B.
    for (const Case c : {Case{Team::A, MatchResult::Win}, Case{Team::B, MatchResult::Lose}}) {
        SCOPED_TRACE(Script::Enums::ToString(c.playerTeam));
        Battle() = std::make_shared<BattleInfo>(MatchMode::CaptureFlagTeam, PlayersCount::EightXEight);
        Battle()->SetPlayerTeam(c.playerTeam);
        TeamFlagScore& score = Battle()->TeamFlagScore;
        // Half of these 300 seconds gives the 150 points that decide the match.
        ASSERT_EQ(Battle()->MatchLength(), 300u);

        // Runs from 1 to 149, which leaves team A one point short.
        for (int second = 1; second < 150; ++second) {
            score.AddScore(Team::A);
        }
        EXPECT_FALSE(Battle()->MatchResult().has_value()) << "149 points decide nothing";
        EXPECT_FLOAT_EQ(score.GetTeamProgress(Team::A), 149.f / 150.f);

        score.AddScore(Team::A);
        EXPECT_EQ(Battle()->MatchResult(), c.expected);
        EXPECT_FLOAT_EQ(score.GetTeamPoints(Team::A), 150.f);
        EXPECT_FLOAT_EQ(score.GetTeamProgress(Team::A), 1.f);

        // The score is closed for both teams: A stays at 150 and B's first point is not counted
        // either.
        score.AddScore(Team::A);
        score.AddScore(Team::B);
        EXPECT_FLOAT_EQ(score.GetTeamPoints(Team::A), 150.f) << "the 151st point counts for nothing";
        EXPECT_FLOAT_EQ(score.GetTeamPoints(Team::B), 0.f);
        EXPECT_EQ(score.GetWinnerTeam(), Team::A);
        // The next pass replaces the record, so its report is finished first and the total of two
        // requests below is dependable.
        AwaitReport();
    }
    EXPECT_EQ(_server.CountTo("/api/fight/end"), 2);
}

TEST_F(BattleRecordTest, TheWinnerHasMostPointsAndATieGoesToTheFirstScorer) {
    struct Case {
        const char* name;
        std::vector<std::pair<Team, int>> carries;  // in turn: team, seconds carried
        Team winner;
    };
    // The carries add up per team. In the second case A has 10 + 30 = 40 against 40, and in the
    // third B has 1 + 39 = 40 against 40, so the team that scored first wins. In the fourth case A
    // scored first, but 41 beats 40.
    const Case cases[] = {
        {"no points", {}, Team::None},
        {"A first, 40 each", {{Team::A, 10}, {Team::B, 40}, {Team::A, 30}}, Team::A},
        {"B first, 40 each", {{Team::B, 1}, {Team::A, 40}, {Team::B, 39}}, Team::B},
        {"B scored later but more", {{Team::A, 40}, {Team::B, 41}}, Team::B},
        {"one team only", {{Team::B, 3}}, Team::B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This score belongs to no battle record. Its length of 300 puts the winning total at 150,
        // and the largest total here is 41, so the winner comes from comparing points and not from
        // an early decision.
        TeamFlagScore score(300);
        for (const auto& [team, seconds] : c.carries) {
            for (int i = 0; i < seconds; ++i) {
                score.AddScore(team);
            }
            EXPECT_EQ(score.TeamWithFlag, team);
        }
        EXPECT_EQ(score.GetWinnerTeam(), c.winner);
        // Losing the flag clears the holder, which until then is the team that scored last.
        score.LoseFlag();
        EXPECT_FALSE(score.TeamWithFlag.has_value());
    }
    // A score without points must give plain zeros for progress and points.
    TeamFlagScore score(300);
    EXPECT_FLOAT_EQ(score.GetTeamProgress(Team::A), 0.f);
    EXPECT_FLOAT_EQ(score.GetTeamPoints(Team::B), 0.f);
    EXPECT_FALSE(Battle()->MatchResult().has_value()) << "no score reached its points to win";
}

// --- deciding the match -----------------------------------------------------------------------------

TEST_F(BattleRecordTest, OnlyTheFirstDecisionCountsWithOneReportAndOneEvent) {
    // The window has to exist and be started before the decision, so that it is there to be shown.
    UiMatchResult& window = ResultWindow();
    EXPECT_FALSE(window.winWindow->ActiveSelf());
    EXPECT_FALSE(window.loseWindow->ActiveSelf());
    EXPECT_FALSE(window.GetComponent<engine::ui::Canvas>()->Enabled()) << "hidden until decided";
    EXPECT_EQ(window.loseMessage->GetText(), Script::Utils::LocalizationManager::Localize("lose"));
    EXPECT_NE(window.loseMessage->GetText(), window.winMessage->GetText());

    // The values all differ from the defaults of a new record and mostly from one another, so that
    // a mixed-up field shows in the event below.
    ProjectPrefsV2::Player::SetLevel(7);
    ProjectPrefsV2::Wallet::SetSoftCurrency(1234);
    ProjectPrefsV2::Character::SetFraction(Script::Enums::Fraction::Ussr);
    ProjectPrefsV2::Player::SetWins(11);
    ProjectPrefsV2::Player::SetLoses(4);
    ProjectPrefsV2::Player::SetWinStreakCount(2);
    Battle()->SetRoomInfo(true, "Room-9");
    Battle()->SetPlayerDamage(87.5f);
    Battle()->AddPlayerFrags();
    Battle()->AddPlayerFrags();

    Battle()->SetMatchResult(MatchResult::Lose);
    // Keeps the task of the first decision, to compare with the record's task after the second
    // call.
    const engine::Task<> report = Battle()->ServerTask();
    Battle()->SetMatchResult(MatchResult::Win);
    EXPECT_EQ(Battle()->MatchResult(), MatchResult::Lose);
    EXPECT_EQ(Battle()->ServerTask().State(), report.State()) << "the second call starts no report";

    EXPECT_TRUE(window.GetComponent<engine::ui::Canvas>()->Enabled());
    EXPECT_FALSE(window.winWindow->ActiveSelf());
    EXPECT_TRUE(window.loseWindow->ActiveSelf());

    AwaitReport();
    ASSERT_EQ(_server.CountTo("/api/fight/end"), 1);
    // The report carries the first result, Lose, even though Win was passed afterwards.
    EXPECT_EQ(nlohmann::json::parse(_server.RequestsTo("/api/fight/end")[0].body)["isWin"], false);
    EXPECT_EQ(Battle()->Coins(), 200);

    ASSERT_EQ(AppMetrics::Instance().Events().size(), 1u);
    EXPECT_EQ(AnalyticsService::Instance().Events().size(), 1u);
    EXPECT_EQ(SocialAppEvents::Instance().Events().size(), 1u);
    // The event describes the player as set up above, with level 7 and a streak of 2, and not the
    // level 2 and streak of 3 in the server's answer. The parameter names must match letter for
    // letter, including their spelling.
    const engine::sdk::RecordedEvent& event = AppMetrics::Instance().Events()[0];
    EXPECT_EQ(event.name, "MatchResult");
    const engine::sdk::EventParams expected{
        {"result", "Lose"},
        {"mathcMode", engine::sdk::EnumValue{"TeamMatch", 2}},
        {"isOnline", true},
        {"damage", 87.5f},
        {"frags", 2},
        {"playerLevel", 7},
        {"playerCoinsBalance", 1234},
        {"playerFraction", 2},
        {"playerWins", 11},
        {"playerLose", 4},
        {"playerWinStreakCount", 2},
    };
    // Comparing the names first tells a missing or renamed parameter apart from a wrong value.
    EXPECT_EQ(event.params.Keys(), expected.Keys());
    EXPECT_EQ(event.params, expected);
}

TEST_F(BattleRecordTest, ThreeSecondsAfterTheDecisionTheLoaderTakesThePlayerToTheHangar) {
    // Taken before the decision, so that the time spent waiting for the report counts towards the
    // three seconds.
    const double decided = _runtime->Now();
    Battle()->SetMatchResult(MatchResult::Win);
    AwaitReport();
    PumpUntil([&] { return _runtime->Now() >= decided + 2.9; });
    EXPECT_FALSE(LoaderLoaded());

    // The battle scene going first must not stop the way back.
    engine::SceneRegistry::Register("Elsewhere", [] {});
    engine::SceneManager::LoadScene("Elsewhere");
    // From at least 2.9 seconds this goes on to at least 3.1, just past the moment when the timer
    // is due.
    PumpFor(0.2);
    EXPECT_TRUE(LoaderLoaded());
    EXPECT_EQ(SceneLoader::TargetSceneName, "SceneHangar");

    // Once: the timer is spent.
    SceneLoader::TargetSceneName.clear();
    // Four seconds is longer than the delay, so a timer that started over would have filled in the
    // scene name again.
    PumpFor(4.0);
    EXPECT_EQ(SceneLoader::TargetSceneName, "");
}

TEST_F(BattleRecordTest, ARecordThatGoesTakesItsTimerWithIt) {
    Battle()->SetMatchResult(MatchResult::Lose);
    AwaitReport();
    // Assigning a new record releases the decided one while its timer is still running. The four
    // seconds below pass the moment at which it would have fired.
    Battle() = std::make_shared<BattleInfo>(MatchMode::TeamMatch, PlayersCount::EightXEight);
    PumpFor(4.0);
    EXPECT_FALSE(LoaderLoaded());
    EXPECT_EQ(SceneLoader::TargetSceneName, "");
}

TEST_F(BattleRecordTest, ExitToHangarLeavesTheRoomAndDisconnectsFirst) {
    engine::realtime::RealtimeClient& client = engine::realtime::RealtimeClient::Instance();
    ASSERT_TRUE(client.ConnectUsingSettings());
    // The room can be created only once the connection is ready, and joining it takes further
    // frames, so both steps are waited for.
    ASSERT_TRUE(_runtime.RunUntil([&] { return client.IsConnectedAndReady(); }, 100));
    ASSERT_TRUE(client.CreateRoom("Room-1", {}));
    ASSERT_TRUE(_runtime.RunUntil([&] { return client.InRoom(); }, 100));

    Battle()->ExitToHangar();
    // Checked before any frame runs: the client has to be out of the room and disconnected by the
    // time ExitToHangar returns.
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.InRoom());
    // The room's removal and the scene load need frames to go through. This client was alone in
    // the room, so it disappears with it.
    _runtime.StepFrames(2);
    EXPECT_FALSE(engine::realtime::RealtimeStandIn::Current().FindRoom("Room-1").has_value());
    EXPECT_TRUE(LoaderLoaded());
    EXPECT_EQ(SceneLoader::TargetSceneName, "SceneHangar");
}

TEST_F(BattleRecordTest, AnUnknownResultThrowsAfterItWasRecordedAndShownAndNothingFollows) {
    UiMatchResult& window = ResultWindow();
    // A value that is neither a win nor a loss. The checks below fix how far SetMatchResult gets:
    // the result is stored and the canvas enabled, but neither window is shown, and the exception
    // comes before the report, the event and the timer.
    const auto unknown = static_cast<MatchResult>(7);
    try {
        Battle()->SetMatchResult(unknown);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("matchResult"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Battle()->MatchResult(), unknown);
    EXPECT_TRUE(window.GetComponent<engine::ui::Canvas>()->Enabled());
    EXPECT_FALSE(window.winWindow->ActiveSelf());
    EXPECT_FALSE(window.loseWindow->ActiveSelf());
    EXPECT_FALSE(Battle()->ServerTask().IsValid());

    // Waits beyond the three-second delay, so that a timer or a late report would have shown
    // itself.
    PumpFor(4.0);
    EXPECT_EQ(_server.CountTo("/api/fight/end"), 0);
    EXPECT_TRUE(AppMetrics::Instance().Events().empty());
    EXPECT_FALSE(LoaderLoaded());
}

// --- after the battle -------------------------------------------------------------------------------

TEST_F(BattleRecordTest, EndBattleCompletesAtOnceWithoutAReport) {
    EXPECT_TRUE(GameState::EndBattle().IsCompletedSuccessfully()) << "a record without a report";
    Battle().reset();
    EXPECT_TRUE(GameState::EndBattle().IsCompletedSuccessfully()) << "no record at all";
}

TEST_F(BattleRecordTest, EndBattleWaitsForTheReportAndPassesItsFailure) {
    // Replaces the prompt answer from SetUp with one that takes 300 milliseconds, which leaves
    // time to see EndBattle still waiting.
    _server.Script("/api/fight/end",
                   FaultServer::Answer::Json(Envelope(EndFightAnswer)).After(std::chrono::milliseconds(300)));
    Battle()->SetMatchResult(MatchResult::Win);
    const engine::Task<> ended = GameState::EndBattle();
    EXPECT_FALSE(ended.IsCompleted());
    AwaitDone(ended);
    EXPECT_EQ(Battle()->Coins(), 200) << "EndBattle finished only after the answer was applied";

    // A new record is needed, because the report of the old one has already finished.
    Battle() = std::make_shared<BattleInfo>(MatchMode::TeamMatch, PlayersCount::EightXEight);
    // Stands for a report that the test completes by hand, so that it can fail with a known
    // exception.
    engine::TaskCompletionSource<void> failing;
    Battle()->SetServerTask(failing.Task());
    const engine::Task<> failed = GameState::EndBattle();
    EXPECT_FALSE(failed.IsCompleted());
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("end report broke")));
    // The failure reaches the task from EndBattle while the runtime is pumped, so completion is
    // waited for here.
    ASSERT_TRUE(PumpUntil([&] { return failed.IsCompleted(); }));
    EXPECT_TRUE(failed.IsFaulted());
    try {
        // Reading the result of a faulted task throws the stored exception, and it must be the one
        // given to the source, message included.
        failed.Result();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "end report broke");
    }
}

TEST_F(BattleRecordTest, TotalCoinsAreTheEndReportsCoinsAfterTheBonus) {
    // The bonus answer offers 50 coins. The record's own figures do not take them up: LuckyCoins
    // stays 0 and TotalCoins stays at the 200 from the end report.
    _server.Script("/api/fight/bonus",
                   FaultServer::Answer::Json(Envelope(R"({"isWin":true,"luckyCoins":50,"wallet":[]})")));
    Battle()->SetMatchResult(MatchResult::Win);
    AwaitReport();
    EXPECT_EQ(Battle()->ShowResultMode(), Script::Enums::MatchResultShow::NeedShow);
    EXPECT_TRUE(Await(Script::Profile::ProfileProvider::Instance().EndFightBonusV2(
        Battle(), Script::Profile::Dto::FightLuckyType::Pay, false)));
    EXPECT_EQ(Battle()->LuckyCoins(), 0);
    EXPECT_EQ(Battle()->TotalCoins(), 200);
}

// --- the counters -----------------------------------------------------------------------------------

class CountingVibrator : public Script::Utils::Vibration::Interfaces::IVibrator {
  public:
    // Keeps a reference to the caller's counter, so the counter has to outlive the vibrator.
    explicit CountingVibrator(int& pops) : _pops(pops) {}
    // The device side always agrees, which leaves the player's preference as the one thing that
    // can stop a vibration.
    bool VibrationAllowed() const override { return true; }
    void SetVibrationAllowed(bool) override {}
    void Initialize() override {}
    void VibratePop() override { ++_pops; }

  private:
    int& _pops;
};

TEST_F(BattleRecordTest, DamageAddsUpAndVibratesOnlyWhenTheDeviceAllowsIt) {
    using Script::Utils::Vibration::Vibration;
    // The vibrator is a global owner, so it is moved out for the test and moved back at the end.
    std::unique_ptr<Script::Utils::Vibration::Interfaces::IVibrator> saved = std::move(Vibration::Vibrator);
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        int pops = 0;
        Vibration::Vibrator = std::make_unique<CountingVibrator>(pops);
        Script::Utils::ProjectPrefs::SetAllowVibration(allowed);
        BattleInfo battle(MatchMode::TeamMatch, PlayersCount::EightXEight);
        battle.AddPlayerDamage(12.5f);
        battle.AddPlayerDamage(30.f);
        // 12.5 + 30 = 42.5 in both passes: the preference affects the vibration, not the damage.
        // With vibration allowed, each of the two hits gives one pop.
        EXPECT_FLOAT_EQ(battle.PlayerDamage(), 42.5f);
        EXPECT_EQ(pops, allowed ? 2 : 0);
        // The vibrator refers to pops, which ends with this pass, so it has to be destroyed first.
        Vibration::Vibrator.reset();
    }
    // Before the vibration service is set up there is nothing to vibrate with.
    Script::Utils::ProjectPrefs::SetAllowVibration(true);
    BattleInfo battle(MatchMode::TeamMatch, PlayersCount::EightXEight);
    battle.AddPlayerDamage(1.f);
    EXPECT_FLOAT_EQ(battle.PlayerDamage(), 1.f);
    Vibration::Vibrator = std::move(saved);
}

TEST_F(BattleRecordTest, TheMatchSizeFollowsThePlayersCount) {
    struct Case {
        PlayersCount count;
        int players;
        bool logged;
    };
    // A named count gives both sides together, so three against three is 6 players. The values 5
    // and 0 match no count: they fall back to 16 and log one error.
    const Case cases[] = {
        {PlayersCount::OneXOne, 2, false},        {PlayersCount::ThreeXThree, 6, false},
        {PlayersCount::EightXEight, 16, false},   {PlayersCount::DeathMatch, 16, false},
        {static_cast<PlayersCount>(5), 16, true}, {static_cast<PlayersCount>(0), 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.count));
        // The log keeps its entries between passes, so it is emptied to count this record's errors
        // alone.
        _log.Clear();
        const BattleInfo battle(MatchMode::TeamMatch, c.count);
        EXPECT_EQ(battle.GetMatchMaxPlayers(), c.players);
        EXPECT_EQ(_log.Count(engine::LogLevel::Error, "Unknown PlayerCount type."), c.logged ? 1 : 0);
    }
}

}  // namespace
