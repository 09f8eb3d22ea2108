/*
 * Drives ProfileProvider against a scripted server and checks both what it sends and what it
 * leaves in the ProjectPrefsV2 mirror. A typical test scripts the answer for a path, puts known
 * values into the mirror, awaits one provider call, then reads the mirror, the request counts or
 * the last request body. Scripting has to come before the call that uses it. The preferences, the
 * provider and the current battle are reached statically, so they are shared state that the
 * fixture has to set up afresh for each test. The Hasher tests use neither server nor fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "game/battle/flow/GameState.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsMaster.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/ProfileProvider.h"
#include "game/profile/records/Hasher.h"
#include "tests/game/profile/BackendTestFixture.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Envelope;
using backend_testing::FailedEnvelope;
using Script::Profile::BackendRepository;
using Script::Profile::Hasher;
using Script::Profile::ProfileProvider;
using Script::Utils::ProjectPrefsV2;
using test_support::FaultServer;
using namespace std::chrono_literals;

// The good answer shared by the start-up, load, import and tutorial tests. Its values are chosen
// to be told apart from what a test stores first: 500 silver against 0, reward level 4 against 7.
// The selected character is the second one, so taking simply the first would be noticed.
constexpr const char* ProfileAnswer =
    R"({"token":"server-token","isHaveDailyReward":true,"dailyRewardLevel":4,"isHaveLeaderBoardReward":true,
        "player":{"name":"BRAVO","level":7,"totalExperience":7100,"isTutorialCompleted":true,
                  "wallets":[{"type":1,"value":500},{"type":3,"value":20}],
                  "characters":[{"fraction":1,"id":"c-usa","level":2,"maxBuyedLevel":3,"isSelected":false},
                                {"fraction":2,"id":"c-ussr","level":4,"maxBuyedLevel":5,"isSelected":true,
                                 "talents":{"aidMaxCount":3,"coinMultiplier":2,"grenadeMaxCount":4},
                                 "soldiers":[{"id":9,"skinId":5}],"selectedSoldierId":9}]}})";

class ProfileProviderTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The options apply to the next repository instance, so they are set before a test body
        // first uses the provider. An hour of waiting is far longer than a test here runs.
        BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
        // Gives log reports a plain 200, so one sent alongside a tested call does not meet an
        // unscripted path.
        _server.Script("/api/log", FaultServer::Answer::Status(200));
    }

    ProfileProvider& Provider() { return ProfileProvider::Instance(); }

    // Parses the body of the latest request to the path. ASSERT cannot be used in a function that
    // returns a value, so without a request it records a failure and returns a null json instead
    // of calling back() on an empty list.
    nlohmann::json LastBody(const std::string& path) const {
        const std::vector<FaultServer::Request> requests = _server.RequestsTo(path);
        EXPECT_FALSE(requests.empty()) << path;
        return requests.empty() ? nlohmann::json() : nlohmann::json::parse(requests.back().body);
    }
};

// --- start-up -------------------------------------------------------------------------------------------

enum class TutorialLayer { None, ProjectPrefs, Master, V2 };

// One start-up scenario: the stored state, the server's answers, the argument for GetProfile, and
// what must hold afterwards. An empty tokenAfter means that no token was stored, and a softAfter
// of 0 that the wallet was not written.
struct StartupCase {
    const char* name;
    bool withToken;
    TutorialLayer tutorial;
    std::vector<FaultServer::Answer> authAnswers;  // "/api/auth" in turn
    FaultServer::Answer importAnswer;
    bool storeOpened;
    bool expected;
    int authRequests;
    int importRequests;
    const char* tokenAfter;
    int softAfter;
    int storeOpenings;
};

std::vector<StartupCase> StartupCases() {
    const auto ok = FaultServer::Answer::Json(Envelope(ProfileAnswer));
    // For the failed envelopes the code sits inside the JSON answer, while the last answer is a
    // bare HTTP status without an envelope. The provider has to tell the two kinds apart, since
    // only the enveloped 404 leads to an import.
    const auto notFound = FaultServer::Answer::Json(FailedEnvelope(404, "no profile", "none"));
    const auto refused = FaultServer::Answer::Json(FailedEnvelope(909, "old version", "update"));
    const auto other = FaultServer::Answer::Json(FailedEnvelope(500, "broken", "later"));
    const auto status = FaultServer::Answer::Status(503);
    // Without a token, a completed tutorial in one of the three layers goes straight to the
    // import; otherwise the load comes first and a 404 turns it into an import. In the direct
    // import rows the load would succeed too, so only the counts of 0 and 1 show which way was
    // taken. The two 909 rows differ only in storeOpened: true expects one opened address, false
    // none.
    return {
        {"fresh install loads, 404 imports",
         false,
         TutorialLayer::None,
         {notFound},
         ok,
         true,
         true,
         1,
         1,
         "server-token",
         500,
         0},
        {"fresh install, 404 then the import fails",
         false,
         TutorialLayer::None,
         {notFound},
         other,
         true,
         false,
         1,
         1,
         "",
         0,
         0},
        {"no token, tutorial in ProjectPrefs imports at once",
         false,
         TutorialLayer::ProjectPrefs,
         {ok},
         ok,
         true,
         true,
         0,
         1,
         "server-token",
         500,
         0},
        {"no token, tutorial in the offline profile imports",
         false,
         TutorialLayer::Master,
         {ok},
         ok,
         true,
         true,
         0,
         1,
         "server-token",
         500,
         0},
        {"no token, tutorial in the mirror imports",
         false,
         TutorialLayer::V2,
         {ok},
         ok,
         true,
         true,
         0,
         1,
         "server-token",
         500,
         0},
        {"token loads and never imports",
         true,
         TutorialLayer::V2,
         {ok},
         ok,
         true,
         true,
         1,
         0,
         "server-token",
         500,
         0},
        {"token, 909 on the first attempt opens the store",
         true,
         TutorialLayer::None,
         {refused},
         ok,
         true,
         false,
         1,
         0,
         "kept-token",
         0,
         1},
        {"token, 909 on a later attempt only answers false",
         true,
         TutorialLayer::None,
         {refused},
         ok,
         false,
         false,
         1,
         0,
         "kept-token",
         0,
         0},
        {"token, another server code",
         true,
         TutorialLayer::None,
         {other},
         ok,
         true,
         false,
         1,
         0,
         "kept-token",
         0,
         0},
        {"token, an HTTP status error",
         true,
         TutorialLayer::None,
         {status},
         ok,
         true,
         false,
         1,
         0,
         "kept-token",
         0,
         0},
        {"token, 404 imports",
         true,
         TutorialLayer::None,
         {notFound},
         ok,
         true,
         true,
         1,
         1,
         "server-token",
         500,
         0},
    };
}

// Runs each scenario from a clean state and checks the result, the requests sent, the mirror and
// the opened addresses together, so a right result reached by the wrong path still fails.
TEST_F(ProfileProviderTest, StartUpDecidesBetweenLoadAndImportAndFillsTheMirror) {
    for (const StartupCase& c : StartupCases()) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so the fixture is cycled by hand. The data directory is
        // removed between TearDown and SetUp, or a token or tutorial flag saved by one case would
        // steer the next. The loop ends on a SetUp, which the framework's own TearDown then
        // matches.
        TearDown();
        std::filesystem::remove_all(_directory.Path() / "data");
        SetUp();
        // The counts below are totals since this point, so requests recorded earlier must not be
        // included.
        _server.ClearRequests();
        _server.Script("/api/auth", c.authAnswers);
        _server.Script("/api/auth/import", c.importAnswer);
        if (c.withToken) {
            ProjectPrefsV2::SetProfileToken("kept-token");
        }
        // Sets the flag in one layer only, which shows that each layer is enough by itself.
        switch (c.tutorial) {
            case TutorialLayer::ProjectPrefs:
                Script::Utils::ProjectPrefs::SetIsTutorialCompleted(true);
                break;
            case TutorialLayer::Master:
                Script::Utils::ProjectPrefsMaster::SetIsTutorialCompleted(true);
                break;
            case TutorialLayer::V2:
                ProjectPrefsV2::Player::SetIsTutorialCompleted(true);
                break;
            case TutorialLayer::None:
                break;
        }

        EXPECT_EQ(Await(Provider().GetProfile(c.storeOpened)), c.expected);

        EXPECT_EQ(_server.CountTo("/api/auth"), c.authRequests);
        EXPECT_EQ(_server.CountTo("/api/auth/import"), c.importRequests);
        // A failed start-up must leave the stored token as it was: "kept-token" where there was
        // one, empty where there was none.
        EXPECT_EQ(ProjectPrefsV2::ProfileToken(), c.tokenAfter);
        EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), c.softAfter);
        EXPECT_EQ(static_cast<int>(engine::Application::OpenedUrls().size()), c.storeOpenings);
        // Checked only on success, when the answer has been written to the mirror; "c-ussr" is the
        // character marked as selected.
        if (c.expected) {
            EXPECT_EQ(ProjectPrefsV2::Player::Name(), "BRAVO");
            EXPECT_EQ(ProjectPrefsV2::Character::Id(), "c-ussr");
        }
    }
}

TEST_F(ProfileProviderTest, StartUpWithANetworkFailureAnswersFalseAndWritesNothing) {
    ProjectPrefsV2::SetProfileToken("kept-token");
    // A stopped server gives no answer at all, unlike the 503 case above, and this must neither
    // drop the token nor open the store.
    _server.Stop();
    EXPECT_FALSE(Await(Provider().GetProfile(true)));
    EXPECT_EQ(ProjectPrefsV2::ProfileToken(), "kept-token");
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), 0);
    EXPECT_TRUE(engine::Application::OpenedUrls().empty());
}

// A load takes the leaderboard flag from the answer and leaves the daily reward level alone; an
// import does the reverse. The same answer serves both, so the difference comes from the provider.
TEST_F(ProfileProviderTest, LoadAndImportTakeDifferentRewardValues) {
    _server.Script("/api/auth", FaultServer::Answer::Json(Envelope(ProfileAnswer)));
    ProjectPrefsV2::SetProfileToken("kept-token");
    // Differs from the 4 in the answer, so a load that wrote the level would be noticed.
    ProjectPrefsV2::Quests::SetDailyRewardLevel(7);
    EXPECT_TRUE(Await(Provider().LoadProfile(true)));
    EXPECT_TRUE(ProjectPrefsV2::Quests::IsHaveLeaderBoardReward());
    EXPECT_EQ(ProjectPrefsV2::Quests::DailyRewardLevel(), 7);

    // Put back to false because the answer says true; if the import wrote the flag, it would turn
    // true again.
    ProjectPrefsV2::Quests::SetIsHaveLeaderBoardReward(false);
    _server.Script("/api/auth/import", FaultServer::Answer::Json(Envelope(ProfileAnswer)));
    EXPECT_TRUE(Await(Provider().CreateProfile()));
    EXPECT_EQ(ProjectPrefsV2::Quests::DailyRewardLevel(), 4);
    EXPECT_FALSE(ProjectPrefsV2::Quests::IsHaveLeaderBoardReward());
}

TEST_F(ProfileProviderTest, AnAnswerWithABlankTokenKeepsTheStoredOne) {
    ProjectPrefsV2::SetProfileToken("kept-token");
    nlohmann::json answer = nlohmann::json::parse(ProfileAnswer);
    // Spaces rather than an empty string, so a check for emptiness alone would store them as the
    // token. The rest of the answer still has to be applied.
    answer["token"] = "   ";
    _server.Script("/api/auth", FaultServer::Answer::Json(Envelope(answer.dump())));
    EXPECT_TRUE(Await(Provider().LoadProfile(true)));
    EXPECT_EQ(ProjectPrefsV2::ProfileToken(), "kept-token");
    EXPECT_EQ(ProjectPrefsV2::Player::Name(), "BRAVO");
}

// BuildImport only gathers the offline values, so no server answer is scripted. The progress of
// 0.5 is sent as a whole percentage, 0.5 * 100 = 50, and the tutorial flag, not set here, goes out
// as false.
TEST_F(ProfileProviderTest, TheImportSendsTheOfflineProgress) {
    Script::Utils::ProjectPrefsMaster::SetPlayerExperience(2500);  // progress 0.5
    Script::Utils::ProjectPrefsMaster::SetPlayerSoftCurrency(321);
    const auto import = ProfileProvider::BuildImport();
    EXPECT_EQ(import.playerLevelExperienceProgress, 50);
    EXPECT_EQ(import.playerSoftCurrency, 321);
    EXPECT_FALSE(import.isTutorialCompleted);
}

// A failed load completes normally and leaves the settings unloaded, and a later load in the same
// session can still fill them.
TEST_F(ProfileProviderTest, SettingsWithAnErrorLeaveTheDefaults) {
    _server.Script("/api/version/settings", FaultServer::Answer::Json(FailedEnvelope(500, "x", "y")));
    AwaitDone(Provider().LoadStaticData());
    EXPECT_FALSE(ProjectPrefsV2::Settings::IsLoaded());

    _server.Script("/api/version/settings",
                   FaultServer::Answer::Json(Envelope(
                       R"({"allowMultiPlayer":true,"fightEquipment":{"grenade":{"type":1,"value":40}}})")));
    AwaitDone(Provider().LoadStaticData());
    EXPECT_TRUE(ProjectPrefsV2::Settings::IsLoaded());
    EXPECT_TRUE(ProjectPrefsV2::Settings::AllowMultiPlayer());
    ASSERT_TRUE(ProjectPrefsV2::Settings::FightEquipment().has_value());
}

TEST_F(ProfileProviderTest, AVersionErrorFailsTheOperation) {
    _server.Script("/api/version", FaultServer::Answer::Json(FailedEnvelope(500, "x", "y")));
    const auto failing = Provider().GetActualVersions(Script::Profile::OsType::Android);
    // Pumped by hand because the task is expected to end in a fault, which is then read from the
    // task itself. This differs from the settings load, which swallows the same server error.
    PumpUntil([&] { return failing.IsCompleted(); });
    EXPECT_TRUE(failing.IsFaulted());

    _server.Script("/api/version", FaultServer::Answer::Json(Envelope(R"({"actualVersions":[]})")));
    const auto versions = Await(Provider().GetActualVersions(Script::Profile::OsType::Ios));
    // An empty version list is still a present value, distinct from having no answer.
    ASSERT_TRUE(versions.has_value());
    EXPECT_TRUE(versions->empty());
    EXPECT_EQ(LastBody("/api/version")["osType"], 2);
}

// --- the mirror -----------------------------------------------------------------------------------------

Script::Profile::GetProfileResponseDtoPlayer PlayerFrom(const std::string& json) {
    return nlohmann::json::parse(json).get<Script::Profile::GetProfileResponseDtoPlayer>();
}

TEST_F(ProfileProviderTest, TheChosenCharacterIsTheFirstSelectedElseTheFirst) {
    // Both "b" and "c" are selected, and the earlier one wins over "c" as well as over the
    // unselected "a". The fractions of all three are listed in answer order, whatever the
    // selection.
    Provider().UpdateProfile(PlayerFrom(
        R"({"characters":[{"fraction":1,"id":"a"},{"fraction":2,"id":"b","isSelected":true},{"fraction":3,"id":"c","isSelected":true}]})"));
    EXPECT_EQ(ProjectPrefsV2::Character::Id(), "b");
    EXPECT_THAT(ProjectPrefsV2::Character::AllFraction(), ::testing::ElementsAre(1, 2, 3));

    // With none selected the first entry is taken, although its fraction number is the higher one.
    Provider().UpdateProfile(
        PlayerFrom(R"({"characters":[{"fraction":3,"id":"c"},{"fraction":0,"id":"d"}]})"));
    EXPECT_EQ(ProjectPrefsV2::Character::Id(), "c");

    // An empty list empties the fractions but has no character to choose, so the id "c" from the
    // previous update stays.
    Provider().UpdateProfile(PlayerFrom(R"({"characters":[]})"));
    EXPECT_EQ(ProjectPrefsV2::Character::Id(), "c");
    EXPECT_TRUE(ProjectPrefsV2::Character::AllFraction().empty());

    // A missing list is not an empty one: the fractions set here survive an answer without
    // characters. The skins, by contrast, become present and empty.
    ProjectPrefsV2::Character::SetAllFraction({2});
    Provider().UpdateProfile(PlayerFrom(R"({"name":"N"})"));
    EXPECT_THAT(ProjectPrefsV2::Character::AllFraction(), ::testing::ElementsAre(2));
    ASSERT_TRUE(ProjectPrefsV2::Player::Skins().has_value());
    EXPECT_TRUE(ProjectPrefsV2::Player::Skins()->empty());
}

// The skin is found by looking up selectedSoldierId among the soldiers: id 9 gives skin 5. When
// that soldier is not in the list the skin falls back to 0 and does not keep the earlier 5.
TEST_F(ProfileProviderTest, TheSelectedSkinFollowsTheSoldiersOfTheAnswer) {
    Provider().UpdateProfile(
        PlayerFrom(R"({"characters":[{"id":"a","soldiers":[{"id":9,"skinId":5}],"selectedSoldierId":9}]})"));
    EXPECT_EQ(ProjectPrefsV2::Character::SelectedSkinId(), 5);
    Provider().UpdateProfile(
        PlayerFrom(R"({"characters":[{"id":"a","soldiers":[],"selectedSoldierId":9}]})"));
    EXPECT_EQ(ProjectPrefsV2::Character::SelectedSkinId(), 0);
}

TEST_F(ProfileProviderTest, WalletChangesAreWrittenOnlyForThePresentTypes) {
    using Script::Profile::Dto::CurrencyType;
    // Marker values for the two currencies missing from the first update; they must still be there
    // afterwards.
    ProjectPrefsV2::Wallet::SetSoftCurrencyLastDelta(77);
    ProjectPrefsV2::Wallet::SetHardCurrencyLastDelta(66);
    Provider().UpdateWallet({{CurrencyType::Talent, 4}});
    EXPECT_EQ(ProjectPrefsV2::Wallet::TalentPoints(), 4);
    EXPECT_EQ(ProjectPrefsV2::Wallet::TalentPointsLastDelta(), 4);
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(), 77);
    EXPECT_EQ(ProjectPrefsV2::Wallet::HardCurrencyLastDelta(), 66);

    // Entries are applied in order, each change measured from the value before it: 0 to 100, then
    // 100 to 40, which leaves a last change of -60. Applying only the final entry would give +40.
    Provider().UpdateWallet(
        {{CurrencyType::Silver, 100}, {CurrencyType::Silver, 40}, {CurrencyType::None, 9}});
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), 40);
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(), -60);
}

// Without an answer the battle gets no result to show, and the experience set beforehand stays at
// 10.
TEST_F(ProfileProviderTest, AnAbsentFightEndAnswerIsLoggedAndChangesNothing) {
    Script::Data::BattleInfo battle(Script::Enums::MatchMode::TeamMatch,
                                    Script::Enums::PlayersCount::EightXEight);
    ProjectPrefsV2::Player::SetExperience(10);
    Provider().UpdateProfile(std::nullopt, battle);
    EXPECT_TRUE(_log.Contains("[ProfileProvider] [UpdateProfile] res is null"));
    EXPECT_EQ(battle.ShowResultMode(), Script::Enums::MatchResultShow::None);
    EXPECT_EQ(ProjectPrefsV2::Player::Experience(), 10);
}

// --- fights ---------------------------------------------------------------------------------------------

TEST(HasherTest, TheProofIsTheSharedPerByteTransformInLowerCaseHex) {
    // A single byte passes through the transform by itself. Taken through the steps given below,
    // 0xFF becomes 0x58, then 0xC2, then 0xFE, so "00ff" hashes to "79fe".
    EXPECT_EQ(Hasher::Hash("00"), Hasher::ByteArrayToGuid({Hasher::TransformByte(0x00)}));
    // 0x00 ^ 0xA7 = 0xA7, rotated left by 3 = 0x3D, plus 0x3C = 0x79.
    EXPECT_EQ(Hasher::Hash("00ff"), "79" + Hasher::ByteArrayToGuid({Hasher::TransformByte(0xFF)}));
    // The two halves hold the same bytes, one in lower case and one in upper. Equal halves in the
    // result show that neither the case of the input nor the position of a byte affects the hash.
    const std::string id = "0123456789abcdef0123456789ABCDEF";
    EXPECT_EQ(Hasher::Hash(id).size(), 32u);
    EXPECT_EQ(Hasher::Hash(id).substr(16), Hasher::Hash(id).substr(0, 16));
    // Input that cannot be read as bytes gives an empty string: three digits do not make whole
    // bytes, and "zz" is not hexadecimal.
    EXPECT_EQ(Hasher::Hash("abc"), "");
    EXPECT_EQ(Hasher::Hash("zz"), "");
}

TEST(HasherTest, NewIdsAreDistinctRunsOf32LowerCaseHexDigitsWithAProof) {
    const std::string first = Hasher::GetGuid();
    const std::string second = Hasher::GetGuid();
    EXPECT_NE(first, second);
    for (const std::string& id : {first, second}) {
        // The length is asserted first, as the remaining checks assume 16 whole bytes. The round
        // trip through bytes returns the same text because new ids are in lower case.
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_EQ(Hasher::ByteArrayToGuid(Hasher::GuidToByteArray(id)), id);
        EXPECT_EQ(Hasher::Hash(id).size(), 32u);
    }
}

TEST_F(ProfileProviderTest, TheFightReportsCarryTheBattleAndTheProof) {
    auto battle = std::make_shared<Script::Data::BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                                             Script::Enums::PlayersCount::EightXEight);
    // The start answer sets silver to 80 and the end answer to 280, so the last change checked at
    // the end is 200.
    _server.Script("/api/fight/start",
                   FaultServer::Answer::Json(
                       Envelope(R"({"id":"x","serverId":"00ff","wallet":[{"type":1,"value":80}]})")));
    _server.Script(
        "/api/fight/end",
        FaultServer::Answer::Json(Envelope(
            R"({"exp":900,"level":2,"levelProgress":40,"winStreakCount":3,"totalBattles":5,"coins":200,"wallet":[{"type":1,"value":280}]})")));
    // Has to finish before the end report is sent, because it stores the server id in the battle
    // and the proof is computed from that id.
    AwaitDone(Provider().StartFight(battle));
    EXPECT_EQ(battle->ServerId(), "00ff");
    EXPECT_EQ(LastBody("/api/fight/start")["equipment"].size(), 3u);
    EXPECT_EQ(LastBody("/api/fight/start")["id"], battle->Id());

    // The fraction is cut off rather than rounded: 99.9 is sent as 99.
    battle->SetPlayerDamage(99.9f);
    battle->AddPlayerFrags();
    AwaitDone(Provider().EndFight(true, battle));
    const nlohmann::json end = LastBody("/api/fight/end");
    // The proof is made from the server's id, while the battle's own id travels separately and
    // matches the one in the start report.
    EXPECT_EQ(end["hash"], Hasher::Hash("00ff"));
    EXPECT_EQ(end["damage"], 99);
    EXPECT_EQ(end["frags"], 1);
    EXPECT_EQ(end["id"], battle->Id());
    EXPECT_EQ(battle->Coins(), 200);
    EXPECT_EQ(battle->ShowResultMode(), Script::Enums::MatchResultShow::NeedShow);
    EXPECT_EQ(ProjectPrefsV2::Player::WinStreakCount(), 3);
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(), 200);
}

// A failed start is not passed on as an error: the battle just keeps an empty server id, and the
// end report still goes out with a null hash instead of the hash of an empty string. The failed
// end answer is then handled as an absent one, hence the log line.
TEST_F(ProfileProviderTest, AFailedStartReportSendsTheEndWithoutAProof) {
    auto battle = std::make_shared<Script::Data::BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                                             Script::Enums::PlayersCount::EightXEight);
    _server.Script("/api/fight/start", FaultServer::Answer::Json(FailedEnvelope(500, "x", "y")));
    _server.Script("/api/fight/end", FaultServer::Answer::Json(FailedEnvelope(500, "x", "y")));
    AwaitDone(Provider().StartFight(battle));
    EXPECT_EQ(battle->ServerId(), "");
    AwaitDone(Provider().EndFight(false, battle));
    EXPECT_TRUE(LastBody("/api/fight/end")["hash"].is_null());
    EXPECT_TRUE(_log.Contains("[ProfileProvider] [UpdateProfile] res is null"));
}

// A wallet as raw JSON for the bonus answer, and the soft currency change the mirror must show
// after it.
struct BonusCase {
    const char* name;
    const char* wallet;
    int deltaAfter;
};

// The result screen's change should cover fight and bonus together. Silver going from 200 to 250
// is a change of 50, and the kept 200 is added to give 250. Without a silver entry nothing new was
// written, so adding would count the kept 200 twice.
TEST_F(ProfileProviderTest, TheBonusAddsTheKeptChangeOnlyAfterASilverEntry) {
    const BonusCase cases[] = {
        {"silver raised by 50 after 200", R"([{"type":1,"value":250}])", 250},
        {"no silver entry keeps the end report's change", R"([{"type":3,"value":5}])", 200},
        {"no wallet at all", R"([])", 200},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for each case, since the silver case leaves both values changed.
        ProjectPrefsV2::Wallet::SetSoftCurrency(200);
        ProjectPrefsV2::Wallet::SetSoftCurrencyLastDelta(200);
        auto battle = std::make_shared<Script::Data::BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                                                 Script::Enums::PlayersCount::EightXEight);
        _server.Script("/api/fight/bonus",
                       FaultServer::Answer::Json(Envelope(
                           std::string(R"({"isWin":true,"luckyCoins":50,"wallet":)") + c.wallet + "}")));
        EXPECT_TRUE(
            Await(Provider().EndFightBonusV2(battle, Script::Profile::Dto::FightLuckyType::Pay, false)));
        EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(), c.deltaAfter);
        EXPECT_EQ(LastBody("/api/fight/bonus")["isFree"], false);
    }
}

// Creating a battle also sends its start report, and the task completes only once the server id is
// stored, so it can be read right away.
TEST_F(ProfileProviderTest, ANewBattleBecomesCurrentAndGetsItsServerId) {
    _server.Script("/api/fight/start",
                   FaultServer::Answer::Json(Envelope(R"({"serverId":"abcd","wallet":[]})")));
    // The current battle is static and may be left from an earlier test, so the new one is
    // compared with it rather than with null.
    const auto before = Script::Managers::GameState::CurrentBattleInfo;
    AwaitDone(Script::Managers::GameState::CreateNewBattle(Script::Enums::MatchMode::TeamMatch,
                                                           Script::Enums::PlayersCount::EightXEight));
    ASSERT_NE(Script::Managers::GameState::CurrentBattleInfo, before);
    EXPECT_EQ(Script::Managers::GameState::CurrentBattleInfo->ServerId(), "abcd");
    EXPECT_EQ(Script::Managers::GameState::CurrentBattleInfo->Id().size(), 32u);
}

TEST_F(ProfileProviderTest, OnlyAFreeBonusIsSentAsFree) {
    using Script::Profile::Dto::FightLuckyType;
    // The call returns the answer's isWin, so false here is not a failure; the earlier bonus test
    // expects true from an answer that says true.
    _server.Script("/api/fight/bonus", FaultServer::Answer::Json(Envelope(R"({"isWin":false,"wallet":[]})")));
    for (const auto& [type, free] :
         {std::pair{FightLuckyType::Free, true}, std::pair{FightLuckyType::Pay, false},
          std::pair{FightLuckyType::Ad, false}}) {
        auto battle = std::make_shared<Script::Data::BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                                                 Script::Enums::PlayersCount::EightXEight);
        // The last argument is true only for the ad type and must come back as isAdShowed,
        // independently of isFree.
        EXPECT_FALSE(Await(Provider().EndFightBonusV2(battle, type, type == FightLuckyType::Ad)));
        const nlohmann::json body = LastBody("/api/fight/bonus");
        EXPECT_EQ(body["isFree"], free);
        EXPECT_EQ(body["luckyType"], static_cast<int>(type));
        EXPECT_EQ(body["isAdShowed"], type == FightLuckyType::Ad);
    }
    // A server error also returns false, and the stored change of 12 must not be touched.
    _server.Script("/api/fight/bonus", FaultServer::Answer::Json(FailedEnvelope(500, "x", "y")));
    ProjectPrefsV2::Wallet::SetSoftCurrencyLastDelta(12);
    auto battle = std::make_shared<Script::Data::BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                                             Script::Enums::PlayersCount::EightXEight);
    EXPECT_FALSE(Await(Provider().EndFightBonusV2(battle, FightLuckyType::Free, false)));
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(), 12);
}

struct TutorialReportFailure {
    const char* name;
    FaultServer::Answer answer;
};

// Each failing answer runs as a test of its own, with the whole ProfileProviderTest fixture set up
// around it.
class TutorialReportFailureTest : public ProfileProviderTest,
                                  public ::testing::WithParamInterface<TutorialReportFailure> {};

TEST_P(TutorialReportFailureTest, TheTutorialReportShowsThePanelAndGivesUpOnAnAnswer) {
    int panelShown = 0;
    // The hook is static and this lambda refers to a local counter, so it has to be cleared before
    // the test returns; a later call would otherwise write to a dead variable.
    ProfileProvider::ShowBattleConnectionPanel = [&] { ++panelShown; };
    _server.Script("/api/auth/tutorial-complete", GetParam().answer);
    AwaitDone(Provider().SetTutorialComplete());
    // Exactly one request shows that an answer, even a failed one, ends the attempts; only a
    // failure to connect is tried again.
    EXPECT_EQ(_server.CountTo("/api/auth/tutorial-complete"), 1);
    EXPECT_EQ(panelShown, 1);
    ProfileProvider::ShowBattleConnectionPanel = nullptr;
}

// The name becomes part of the test's name, where the framework accepts only letters, digits and
// underscores, so the cases are named without spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, TutorialReportFailureTest,
    ::testing::Values(TutorialReportFailure{"ServerError",
                                            FaultServer::Answer::Json(FailedEnvelope(500, "x", "y"))},
                      TutorialReportFailure{"BareStatus", FaultServer::Answer::Status(503)}),
    [](const ::testing::TestParamInfo<TutorialReportFailure>& info) { return std::string(info.param.name); });

TEST_F(ProfileProviderTest, TheTutorialReportRetriesANetworkFailureUntilTheServerAnswers) {
    int panelShown = 0;
    ProfileProvider::ShowBattleConnectionPanel = [&] { ++panelShown; };
    // Scripted before the server stops, so the answer is ready for the first attempt that gets
    // through after the restart.
    _server.Script("/api/auth/tutorial-complete", FaultServer::Answer::Json(Envelope(ProfileAnswer)));
    _server.Stop();
    const engine::Task<> report = Provider().SetTutorialComplete();
    // Long enough for at least two attempts, each of which shows the panel, while the task stays
    // open.
    PumpFor(2.5);
    EXPECT_FALSE(report.IsCompleted()) << "a refused connection is tried again";
    EXPECT_GE(panelShown, 2);

    _server.Start();
    AwaitDone(report);
    // The refused attempts never reached the server, so only the one after the restart is counted.
    EXPECT_EQ(_server.CountTo("/api/auth/tutorial-complete"), 1);
    ProfileProvider::ShowBattleConnectionPanel = nullptr;
}

}  // namespace
