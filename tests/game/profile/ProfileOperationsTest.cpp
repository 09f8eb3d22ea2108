/*
 * Runs purchases, profile changes, quests, leaderboards and scheduled equipment against a scripted
 * HTTP server, then checks the requests that arrived and the values left in the preferences. A
 * test scripts the answer for a path before making the call that reaches it, then waits for the
 * operation to finish. The quest and leaderboard providers keep their data between calls, so they
 * are reset around each test. A restart is imitated by dropping the in-memory state and reading
 * the stored preferences again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/EquipmentProvider.h"
#include "game/profile/LeaderBoardsProvider.h"
#include "game/profile/ProfileProvider.h"
#include "game/profile/QuestsProvider.h"
#include "game/services/InApProducts.h"
#include "tests/game/profile/BackendTestFixture.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Envelope;
using backend_testing::FailedEnvelope;
using Script::Meta::EquipmentProvider;
using Script::Meta::LeaderBoardsProvider;
using Script::Meta::QuestsProvider;
using Script::Profile::BackendRepository;
using Script::Profile::ProfileProvider;
using Script::Utils::ProjectPrefsV2;
using test_support::FaultServer;

// Wallet type 3 is read back as hard currency, so an operation that takes this answer leaves 300
// there and the player name BUYER. The name change test reuses it for the name.
constexpr const char* PurchaseAnswer =
    R"({"token":"t","player":{"name":"BUYER","wallets":[{"type":3,"value":300}],"characters":[]}})";

class ProfileOperationsTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
        // Gives log reports an answer of their own, so they do not depend on what a test scripts
        // for its operation.
        _server.Script("/api/log", FaultServer::Answer::Status(200));
        QuestsProvider::ResetForTests();
        LeaderBoardsProvider::ResetForTests();
    }
    void TearDown() override {
        QuestsProvider::ResetForTests();
        LeaderBoardsProvider::ResetForTests();
        BackendTest::TearDown();
    }

    // What a new process sees: the store reopened, the mirror's cache and memory values gone.
    void Restart() {
        // The repository stops before the store closes, so it is not left working over a closed
        // store. The process state goes last, and the next read has to come from what was stored.
        BackendRepository::Shutdown();
        engine::PlayerPrefs::Close();
        ProjectPrefsV2::ResetProcessState();
    }

    ProfileProvider& Provider() { return ProfileProvider::Instance(); }

    // Returns the newest request's body, so after repeated calls it shows the last attempt. With
    // no request it records a failure and returns a null value, because back() on an empty vector
    // is undefined.
    nlohmann::json LastBody(const std::string& path) const {
        const std::vector<FaultServer::Request> requests = _server.RequestsTo(path);
        EXPECT_FALSE(requests.empty()) << path;
        return requests.empty() ? nlohmann::json() : nlohmann::json::parse(requests.back().body);
    }
};

// --- store purchases ------------------------------------------------------------------------------------

TEST_F(ProfileOperationsTest, ARefusedPurchaseReportIsKeptAndResentAfterTheNextProfileLoad) {
    const Script::IAp::Product* product = Script::IAp::InApProducts::GetProduct("game_currency_gold_300");
    ASSERT_NE(product, nullptr);
    // The answers are used in order: the first report is refused, and the one sent after the
    // restart is accepted.
    _server.Script("/api/in-ap-purchase/apply",
                   {FaultServer::Answer::Json(FailedEnvelope(500, "down", "later")),
                    FaultServer::Answer::Json(Envelope(PurchaseAnswer))});

    EXPECT_FALSE(Await(Provider().InApPurchaseSuccess(*product, "receipt-1")));
    ASSERT_EQ(ProjectPrefsV2::InApps::InAppRequests().size(), 1u);
    // Taken before the restart, to prove below that the resent report carries the same id and not
    // a newly made one.
    const std::string id = ProjectPrefsV2::InApps::InAppRequests().front().id;
    EXPECT_EQ(ProjectPrefsV2::Wallet::HardCurrency(), 0);

    Restart();
    ProjectPrefsV2::SetProfileToken("device-token");
    _server.Script("/api/auth",
                   FaultServer::Answer::Json(Envelope(R"({"token":"device-token","player":{}})")));
    // The scripted sign-in answer holds an empty player, so the 300 hard currency checked below
    // can only come from the answer to the resent report.
    EXPECT_TRUE(Await(Provider().GetProfile(true)));

    const std::vector<FaultServer::Request> reports = _server.RequestsTo("/api/in-ap-purchase/apply");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(reports[1].body)["id"], id);
    EXPECT_EQ(nlohmann::json::parse(reports[1].body)["receipt"], "receipt-1");
    EXPECT_TRUE(ProjectPrefsV2::InApps::InAppRequests().empty());
    EXPECT_EQ(ProjectPrefsV2::Wallet::HardCurrency(), 300);

    // Nothing is left to send at the start after that.
    Restart();
    EXPECT_TRUE(Await(Provider().GetProfile(true)));
    // Still the two reports from before: an accepted one must not return to the queue through the
    // store.
    EXPECT_EQ(_server.CountTo("/api/in-ap-purchase/apply"), 2);
}

TEST_F(ProfileOperationsTest, APurchaseReportCutOffByAQuitIsStillQueuedAtTheNextStart) {
    // The quit is seen only while an instance of this component exists, so without it the report
    // would not be canceled.
    engine::GameObject::Create("Quit").AddComponent<Script::Managers::GlobalCancellationToken>();
    const Script::IAp::Product* product = Script::IAp::InApProducts::GetProduct("game_currency_silver_10k");
    ASSERT_NE(product, nullptr);
    // With the server down the report cannot finish, which keeps it pending until the quit
    // arrives.
    _server.Stop();
    const auto reporting = Provider().InApPurchaseSuccess(*product, "receipt-q");
    PumpFor(1.5);
    engine::Application::Quit();
    ASSERT_TRUE(PumpUntil([&] { return reporting.IsCompleted(); }));
    // The operation ends as canceled, not as an ordinary false result.
    EXPECT_TRUE(reporting.IsCanceled());

    Restart();
    // The entry survives a restart, so it was stored without waiting for the report to finish.
    ASSERT_EQ(ProjectPrefsV2::InApps::InAppRequests().size(), 1u);
    EXPECT_EQ(ProjectPrefsV2::InApps::InAppRequests().front().receipt, "receipt-q");
    EXPECT_EQ(ProjectPrefsV2::InApps::InAppRequests().front().key, "game_currency_silver_10k");
}

TEST_F(ProfileOperationsTest, AnAcceptedPurchaseReportLeavesTheQueue) {
    const Script::IAp::Product* product = Script::IAp::InApProducts::GetProduct("vip_7");
    ASSERT_NE(product, nullptr);
    _server.Script("/api/in-ap-purchase/apply", FaultServer::Answer::Json(Envelope(PurchaseAnswer)));
    EXPECT_TRUE(Await(Provider().InApPurchaseSuccess(*product, "r")));
    EXPECT_TRUE(ProjectPrefsV2::InApps::InAppRequests().empty());
    const nlohmann::json body = LastBody("/api/in-ap-purchase/apply");
    // The product carries two names: the lookup name vip_7 goes out as keyFront, while key has the
    // game_ prefix. The lookup does not accept the prefixed name, so the two must not be swapped.
    EXPECT_EQ(body["key"], "game_vip_7");
    EXPECT_EQ(body["keyFront"], "vip_7");
    EXPECT_EQ(body["value"], 7);
    // The id is made on the client, before the server has answered anything.
    EXPECT_EQ(body["id"].get<std::string>().size(), 32u);
    EXPECT_EQ(ProjectPrefsV2::Player::Name(), "BUYER");
}

TEST(InApProductsTest, StoreIdsAreLookedUpOnTheRunningPlatform) {
    // This test has no fixture, so it resets the process-wide platform itself, at the start for a
    // known platform and at the end so the iPhone setting does not reach later tests.
    engine::Application::Reset();
    EXPECT_NE(Script::IAp::InApProducts::GetProduct("vip_7"), nullptr);
    EXPECT_EQ(Script::IAp::InApProducts::GetProduct("game_vip_7"), nullptr);
    EXPECT_EQ(Script::IAp::InApProducts::Products().size(), 9u);
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Script::IAp::InApProducts::GetProduct("vip_7"), nullptr);
    engine::Application::Reset();
}

// --- purchases and upgrades -----------------------------------------------------------------------------

TEST_F(ProfileOperationsTest, BuyEquipmentSetsTheSelectionOfTheAnsweredKindOnly) {
    ProjectPrefsV2::Character::SetId("char-1");
    // A value set in advance as a witness: the answer is of type 2, the aid kind, so 6 must land
    // in the aid selection and the armor must stay at 4.
    ProjectPrefsV2::Character::SetSelectedArmorId(4);
    _server.Script(
        "/api/character/equipment/buy",
        FaultServer::Answer::Json(Envelope(
            R"({"isBuy":true,"selectedId":6,"type":2,"wallets":[{"type":1,"value":70}],"equipment":[{"id":6,"type":2}]})")));
    EXPECT_TRUE(Await(Provider().BuyEquipment(Script::Profile::CharacterEquipmentType::Aid, 6, 1, 30)));
    EXPECT_EQ(ProjectPrefsV2::Character::SelectedAidId(), 6);
    EXPECT_EQ(ProjectPrefsV2::Character::SelectedArmorId(), 4);
    ASSERT_TRUE(ProjectPrefsV2::Character::Equipment().has_value());
    EXPECT_EQ(ProjectPrefsV2::Character::Equipment()->size(), 1u);
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), 70);
    EXPECT_EQ(LastBody("/api/character/equipment/buy")["characterId"], "char-1");
}

TEST_F(ProfileOperationsTest, ARefusedPurchaseWritesNothing) {
    ProjectPrefsV2::Wallet::SetSoftCurrency(10);
    ProjectPrefsV2::Character::SetMaxLevel(2);
    // The fallback refuses all four purchases without scripting each path. The log path is
    // scripted after it, so log reports still get a 200 and not the refusal.
    _server.SetFallback(FaultServer::Answer::Json(FailedEnvelope(402, "not enough", "money")));
    _server.Script("/api/log", FaultServer::Answer::Status(200));
    EXPECT_FALSE(Await(Provider().BuyCharacterLevel(3)));
    EXPECT_FALSE(Await(Provider().BuyCharacterWeapon(3, 1, 500)));
    EXPECT_FALSE(Await(Provider().BuySoldierSkin(2, 500)));
    EXPECT_FALSE(Await(Provider().TryBuyTalent(Script::Profile::TalentType::Aid, 2)));
    // The talent goes out as one text id built from kind and number: Aid with 2 becomes 30002.
    EXPECT_EQ(LastBody("/api/character/talents/buy")["talentId"], "30002");
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), 10);
    EXPECT_EQ(ProjectPrefsV2::Character::MaxLevel(), 2);
}

TEST_F(ProfileOperationsTest, ASuccessThatBoughtNothingStillTakesTheAnswer) {
    _server.Script(
        "/api/character/level/buy",
        FaultServer::Answer::Json(Envelope(
            R"({"isBuy":false,"wallets":[{"type":1,"value":5}],"selectedLevel":1,"maxBuyedLevel":1})")));
    // The result follows isBuy, but the wallet is taken from any successful envelope, so the call
    // returns false and the balance still becomes 5.
    EXPECT_FALSE(Await(Provider().BuyCharacterLevel(2)));
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), 5);
}

// --- other operations -----------------------------------------------------------------------------------

TEST_F(ProfileOperationsTest, ChangeNickNameStopsOnAServerErrorAndRepeatsNetworkFailures) {
    _server.Script("/api/auth/change-name", FaultServer::Answer::Json(FailedEnvelope(400, "bad", "name")));
    EXPECT_FALSE(Await(Provider().ChangeNickName("X")));
    // An error envelope is the server's decision, so it is final after one request.
    EXPECT_EQ(_server.CountTo("/api/auth/change-name"), 1);

    // Restarts the count at zero, so the 2 below means one unreadable answer and one good one. A
    // body that is not JSON is treated like a network failure and repeated.
    _server.ClearRequests();
    _server.Script("/api/auth/change-name", {FaultServer::Answer::Json("not json"),
                                             FaultServer::Answer::Json(Envelope(PurchaseAnswer))});
    EXPECT_TRUE(Await(Provider().ChangeNickName("BUYER")));
    EXPECT_EQ(_server.CountTo("/api/auth/change-name"), 2);
    EXPECT_EQ(ProjectPrefsV2::Player::Name(), "BUYER");
}

TEST_F(ProfileOperationsTest, TheDailyRewardStoresItsTokenAndTheSocialLinkDoesNot) {
    // A known token makes an overwrite visible: the link's answer offers another token, which must
    // be ignored although the player name beside it is taken.
    ProjectPrefsV2::SetProfileToken("mine");
    _server.Script("/api/auth/facebook",
                   FaultServer::Answer::Json(
                       Envelope(R"({"token":"other","player":{"name":"LINKED","characters":[]}})")));
    EXPECT_TRUE(Await(Provider().AddFbLogin({"access", "user"}, "client")));
    EXPECT_EQ(ProjectPrefsV2::ProfileToken(), "mine");
    EXPECT_EQ(ProjectPrefsV2::Player::Name(), "LINKED");

    _server.Script(
        "/api/quests/daily/apply-reward",
        FaultServer::Answer::Json(Envelope(
            R"({"token":"fresh","isHaveDailyReward":false,"dailyRewardLevel":3,"player":{"characters":[]}})")));
    EXPECT_TRUE(Await(Provider().ApplyDailyReward()));
    EXPECT_EQ(ProjectPrefsV2::ProfileToken(), "fresh");
    EXPECT_EQ(ProjectPrefsV2::Quests::DailyRewardLevel(), 3);
}

TEST_F(ProfileOperationsTest, RateUsWithAnErrorLeavesTheWallet) {
    ProjectPrefsV2::Wallet::SetSoftCurrency(9);
    _server.Script("/api/in-ap-purchase/rate-us", FaultServer::Answer::Json(FailedEnvelope(409, "x", "y")));
    EXPECT_FALSE(Await(Provider().RateUs()));
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), 9);
    _server.Script("/api/in-ap-purchase/rate-us",
                   FaultServer::Answer::Json(Envelope(R"({"wallets":[{"type":1,"value":109}]})")));
    EXPECT_TRUE(Await(Provider().RateUs()));
    // The delta is the new balance less the old one, 109 - 9 = 100. The refused attempt before it
    // left the 9 in place.
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(), 100);
}

// --- the caches -----------------------------------------------------------------------------------------

TEST_F(ProfileOperationsTest, TwoConcurrentQuestLoadsMakeOneRequest) {
    _server.Script(
        "/api/quests/daily",
        FaultServer::Answer::Json(Envelope(R"({"secondsLeft":3600,"items":[{"id":"q1","type":1}]})"))
            .After(std::chrono::milliseconds(50)));
    // The answer is delayed by 50 ms, so the second load starts while the first is in flight and
    // must join it instead of sending its own request.
    auto first = QuestsProvider::Instance().GetNewData();
    auto second = QuestsProvider::Instance().GetNewData();
    AwaitDone(first);
    AwaitDone(second);
    EXPECT_EQ(_server.CountTo("/api/quests/daily"), 1);
    ASSERT_NE(QuestsProvider::Instance().QuestsCards, nullptr);
    EXPECT_EQ(QuestsProvider::Instance().QuestsCards->size(), 1u);
    const int seconds = Await(QuestsProvider::Instance().GetSecondsToEndDay());
    // Allows one second to pass between the answer and the read.
    EXPECT_GE(seconds, 3599);
    EXPECT_LE(seconds, 3600);
}

TEST_F(ProfileOperationsTest, AnUnconfirmedDayChangeIsAskedAgainTenSecondsLater) {
    _server.Script("/api/quests/daily",
                   FaultServer::Answer::Json(Envelope(R"({"secondsLeft":0,"items":[]})")));
    AwaitDone(QuestsProvider::Instance().GetNewData());
    // No seconds are left, so this call itself asks the server to change the day, the second
    // request. The answer has no successChangeDay, so the provider returns a retry wait of about
    // 10 seconds in place of the 0.
    const int retryIn = Await(QuestsProvider::Instance().GetSecondsToEndDay());
    EXPECT_GE(retryIn, 9);
    EXPECT_LE(retryIn, 10);
    EXPECT_EQ(_server.CountTo("/api/quests/daily"), 2);
    EXPECT_EQ(_server.RequestsTo("/api/quests/daily").back().query, "tryChangeDay=True");
    ASSERT_NE(QuestsProvider::Instance().QuestsCards, nullptr);

    // Within the 10 seconds no request is made.
    PumpFor(5.0);
    EXPECT_GT(Await(QuestsProvider::Instance().GetSecondsToEndDay()), 0);
    EXPECT_EQ(_server.CountTo("/api/quests/daily"), 2);

    // Together with the 5 seconds above this makes 11, just past the 10-second wait, so the next
    // read asks again. This time the change is confirmed and the full day of 86400 seconds counts.
    PumpFor(6.0);
    _server.Script(
        "/api/quests/daily",
        FaultServer::Answer::Json(Envelope(R"({"secondsLeft":86400,"items":[],"successChangeDay":true})")));
    EXPECT_GE(Await(QuestsProvider::Instance().GetSecondsToEndDay()), 86399);
    EXPECT_EQ(_server.CountTo("/api/quests/daily"), 3);
}

TEST_F(ProfileOperationsTest, LeaderBoardsAreFetchedAgainOnlyAfterTenMinutes) {
    _server.Script("/api/leaderboard",
                   FaultServer::Answer::Json(Envelope(R"({"items":[{"title":"Frags","type":1}]})")));
    AwaitDone(LeaderBoardsProvider::Instance().TryGetNewData());
    EXPECT_EQ(_server.CountTo("/api/leaderboard"), 1);
    AwaitDone(LeaderBoardsProvider::Instance().TryGetNewData());
    EXPECT_EQ(_server.CountTo("/api/leaderboard"), 1);
    // One second past ten minutes, so the stored boards are too old for TryGetNewData. GetNewData
    // below ignores their age and asks at once.
    PumpFor(601.0);
    AwaitDone(LeaderBoardsProvider::Instance().TryGetNewData());
    EXPECT_EQ(_server.CountTo("/api/leaderboard"), 2);
    AwaitDone(LeaderBoardsProvider::Instance().GetNewData());
    EXPECT_EQ(_server.CountTo("/api/leaderboard"), 3);

    _server.Script("/api/leaderboard", FaultServer::Answer::Json(FailedEnvelope(500, "x", "y")));
    AwaitDone(LeaderBoardsProvider::Instance().GetNewData());
    // A failed load leaves null and does not keep the previous boards, so readers have to check
    // the pointer.
    EXPECT_EQ(LeaderBoardsProvider::Instance().LeaderBoards, nullptr);
}

// --- scheduled equipment --------------------------------------------------------------------------------

TEST_F(ProfileOperationsTest, ScheduledEquipmentStaysWithinTheMoney) {
    using Script::Enums::Equipment;
    ProjectPrefsV2::Wallet::SetSoftCurrency(100);
    ProjectPrefsV2::Character::SetGrenadeMaxCount(2);
    ProjectPrefsV2::Character::SetAidMaxCount(2);
    ProjectPrefsV2::Character::SetArmorMaxCount(2);
    int refused = 0;
    const auto onNotEnoughMoney = [&] { ++refused; };
    EquipmentProvider::AddEquipment(Equipment::Grenade, onNotEnoughMoney);
    EquipmentProvider::AddEquipment(Equipment::Grenade, onNotEnoughMoney);
    EquipmentProvider::AddEquipment(Equipment::Armor, onNotEnoughMoney);
    // Two grenades at 20 and one armor at 25 cost 65, which leaves 35 of 100. Scheduling only
    // lowers this computed balance; an aid at 10 then leaves 25, and a second armor leaves 0.
    EXPECT_EQ(EquipmentProvider::GetSoftCurrencyAfterBuyIn(), 35);
    EquipmentProvider::AddEquipment(Equipment::Aid, onNotEnoughMoney);
    EXPECT_EQ(EquipmentProvider::GetSoftCurrencyAfterBuyIn(), 25);
    EquipmentProvider::AddEquipment(Equipment::Armor, onNotEnoughMoney);
    EXPECT_EQ(EquipmentProvider::GetSoftCurrencyAfterBuyIn(), 0);
    EquipmentProvider::AddEquipment(Equipment::Aid, onNotEnoughMoney);
    EXPECT_EQ(refused, 1);
    // The grenades are already at their maximum of 2. That limit is met silently, even with no
    // money left, so the callback count stays at 1.
    EquipmentProvider::AddEquipment(Equipment::Grenade, onNotEnoughMoney);
    EXPECT_EQ(ProjectPrefsV2::Character::GrenadeCount(), 2);
    EXPECT_EQ(refused, 1);

    const auto lines = EquipmentProvider::GetFightEquipment();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].type, Script::Profile::CharacterEquipmentType::Grenade);
    EXPECT_EQ(lines[0].quantity, 2);
    // The price is for one piece: this line shows 25, not the 50 that two armors cost.
    EXPECT_EQ(lines[2].price, 25);

    ProjectPrefsV2::Wallet::SetSoftCurrency(50);
    // Despite its name, this empties the schedule when the wallet does not cover it. The lines
    // cost 40 + 10 + 50 = 100 against 50, and all kinds go to zero instead of being trimmed to
    // fit.
    EquipmentProvider::ClearEquipmentIfEnoughMoney();
    EXPECT_EQ(ProjectPrefsV2::Character::GrenadeCount() + ProjectPrefsV2::Character::AidCount() +
                  ProjectPrefsV2::Character::ArmorCount(),
              0);
    // A value outside the enum throws and is not quietly ignored.
    EXPECT_THROW(EquipmentProvider::RemoveEquipment(static_cast<Equipment>(7)), std::out_of_range);
}

TEST_F(ProfileOperationsTest, TheSettingsPriceWinsOverTheBuiltInOne) {
    EXPECT_EQ(EquipmentProvider::GrenadePrice(), 20);
    Script::Profile::EquipmentSettingsDto settings;
    settings.grenade = Script::Profile::Dto::PlayerWalletDto{Script::Profile::Dto::CurrencyType::Silver, 40};
    ProjectPrefsV2::Settings::SetFightEquipment(settings);
    EXPECT_EQ(EquipmentProvider::GrenadePrice(), 40);
    // Only the grenade has a setting, so the aid keeps its built-in price: the choice is made for
    // each kind separately.
    EXPECT_EQ(EquipmentProvider::AidPrice(), 10);
}

TEST_F(ProfileOperationsTest, QuestKindsMapToTheirKeys) {
    EXPECT_EQ(QuestsProvider::GetTaskName(Script::Profile::DailyQuestType::Frag), "defeat_enemies");
    // A kind without a task still gets a usable key and leaves a log line, so callers need not
    // handle an exception.
    EXPECT_EQ(QuestsProvider::GetTaskName(Script::Profile::DailyQuestType::None), "none");
    EXPECT_TRUE(_log.Contains("Not implemented quest type 0"));
}

}  // namespace
