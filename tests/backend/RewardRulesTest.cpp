// Rewards by period and by purchase: the daily reward, daily quests, leaderboards, rate-us, rewarded ads
// and in-app purchases.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "backend/rules/ApiError.h"
#include "backend/rules/Economy.h"
#include "backend/rules/StandInSigner.h"
#include "tests/backend/BackendTestKit.h"

namespace backend_tests {
namespace {

using backend::rules::Economy;
namespace ErrorCode = backend::rules::ErrorCode;
namespace StandInSigner = backend::rules::StandInSigner;

// Plays the reward rules through the in-process backend: daily reward, quests, leaderboards,
// rate-us, ads and purchases. SetUp makes one player, and the helpers send that player's requests.
// Tests note a balance, send a request, often send it again, and compare the balance, so a second
// payment for the same thing shows up. Days and weeks pass by advancing the test clock, usually by
// multiples of this constant, which is in seconds. Receipts and ad confirmations are signed with
// SdkSecret, so tests can also make false ones.
constexpr int64_t Day = 86400;

class RewardRulesTest : public ::testing::Test {
  protected:
    void SetUp() override { _token = _backend.NewPlayer(); }

    Answer ApplyDaily(const std::string& token) {
        return _backend.Post("/api/quests/daily/apply-reward", nlohmann::json::object(), token);
    }
    // The query is appended as it stands, so it must bring its own question mark.
    Answer Quests(const std::string& query = {}) { return _backend.Get("/api/quests/daily" + query, _token); }
    Answer PickUp(const std::string& questId) {
        return _backend.Post("/api/quests/daily/pick-up", {{"questId", questId}}, _token);
    }
    // Returns the id of the first listed quest of that type, or an empty string if there is none.
    // Tests rely on the empty result to show that a quest has left the list.
    std::string QuestOfType(const Answer& quests, int type) {
        for (const auto& item : quests.Data().at("items")) {
            if (item.at("type") == type) {
                return item.at("id");
            }
        }
        return {};
    }
    // An empty token stands for the fixture's player, so this helper can't send a purchase without
    // a token. The value field is fixed at 1, yet game_currency_silver_10k pays 10000, so the
    // amount granted doesn't come from that field.
    Answer Purchase(const std::string& key, const std::string& requestId, const std::string& receipt,
                    const std::string& token = {}) {
        return _backend.Post("/api/in-ap-purchase/apply",
                             {{"key", key},
                              {"keyFront", key},
                              {"profitType", 2},
                              {"type", 1},
                              {"value", 1},
                              {"id", requestId},
                              {"receipt", receipt}},
                             token.empty() ? _token : token);
    }

    // A rewarded ad report with the ad network stand-in's confirmation of `rewardId`.
    Answer ShowAd(const std::string& requestId, const std::string& rewardId) {
        return _backend.Post(
            "/api/in-ap-purchase/show-ad",
            {{"id", requestId}, {"confirmation", StandInSigner::SignAdReward(SdkSecret, rewardId)}}, _token);
    }

    InProcessBackend _backend;
    std::string _token;
};

// Each step moves the clock, takes the reward and takes it again. The second request of the day
// must succeed with the same level but pay nothing, so a client that lost the first answer can
// repeat it.
TEST_F(RewardRulesTest, TheDailyRewardIsTakenOnceADayAndCountsConsecutiveDays) {
    struct Step {
        int64_t advance;  // seconds before the step
        int32_t level;    // the consecutive-day number shown after taking it
        int32_t reward;
    };
    // The levels run 1, 2, 3. Two days then pass before the last step, so one day goes by without
    // a reward and the count is back at 1.
    const Step steps[] = {{0, 1, Economy::DailyReward(1)},
                          {Day, 2, Economy::DailyReward(2)},
                          {Day, 3, Economy::DailyReward(3)},
                          {2 * Day, 1, Economy::DailyReward(1)}};  // a day missed starts again
    for (const Step& step : steps) {
        _backend.Clock().Advance(step.advance);
        EXPECT_TRUE(_backend.Profile(_token).at("isHaveDailyReward").get<bool>());
        // Read after the clock moves and before the reward is taken, so the difference is this
        // step's reward alone.
        const int32_t before = _backend.Soft(_token);
        const Answer taken = ApplyDaily(_token);
        ASSERT_TRUE(taken.Ok()) << taken.json.dump();
        EXPECT_FALSE(taken.Data().at("isHaveDailyReward").get<bool>());
        EXPECT_EQ(taken.Data().at("dailyRewardLevel"), step.level);
        EXPECT_EQ(Answer::Balance(taken.Data().at("player").at("wallets"), 1), before + step.reward);

        const Answer again = ApplyDaily(_token);
        ASSERT_TRUE(again.Ok());
        EXPECT_EQ(again.Data().at("dailyRewardLevel"), step.level);
        EXPECT_EQ(_backend.Soft(_token), before + step.reward) << "the same day pays once";
    }
}

// A day change creates the next day's quests only once the present day has ended. Asked for
// earlier, it still reports success but leaves the cards and the day's end as they were.
TEST_F(RewardRulesTest, TheQuestDayChangesOnlyWhenItIsOver) {
    const Answer today = Quests();
    ASSERT_TRUE(today.Ok());
    EXPECT_EQ(today.Data().at("items").size(), 3u);
    EXPECT_FALSE(today.Data().contains("successChangeDay")) << "only a day-change request is answered so";
    EXPECT_EQ(today.Data().at("secondsLeft"), Day / 2) << "the test clock starts at noon UTC";

    // The day is already today's: the change holds (the client takes the cards and the day's end).
    const Answer early = Quests("?tryChangeDay=True");
    ASSERT_TRUE(early.Ok());
    EXPECT_TRUE(early.Data().at("successChangeDay").get<bool>());
    EXPECT_EQ(early.Data().at("items"), today.Data().at("items"));
    EXPECT_EQ(early.Data().at("secondsLeft"), Day / 2);

    // From noon, 43201 seconds lead to one second past midnight. The old day is then over, and the
    // new one has 86399 seconds left, which is the Day - 1 expected below.
    _backend.Clock().Advance(Day / 2 + 1);
    // A plain read must not start the new day. It goes on showing the old day with 0 seconds left
    // until a change is requested.
    const Answer stale = Quests();
    EXPECT_EQ(stale.Data().at("secondsLeft"), 0) << "the client asks for the next day at 0";
    const Answer changed = Quests("?tryChangeDay=True");
    ASSERT_TRUE(changed.Ok());
    EXPECT_TRUE(changed.Data().at("successChangeDay").get<bool>());
    EXPECT_EQ(changed.Data().at("secondsLeft"), Day - 1);
    EXPECT_NE(changed.Data().at("items")[0].at("id"), today.Data().at("items")[0].at("id"));
    // A value that is neither True nor False is refused as a bad request and not taken as a plain
    // read.
    EXPECT_EQ(Quests("?tryChangeDay=maybe").Code(), 400);
}

// The first change at noon leaves 43200 seconds, and the resend five seconds later must show 43195
// with the same items. A resend that started another day would give other items or another end.
TEST_F(RewardRulesTest, ADayChangeResentAfterItSucceededStillSucceedsAndChangesNothing) {
    _backend.Clock().Advance(Day);
    const Answer changed = Quests("?tryChangeDay=True");
    ASSERT_TRUE(changed.Ok());
    ASSERT_TRUE(changed.Data().at("successChangeDay").get<bool>());

    _backend.Clock().Advance(5);  // the answer was lost; the client asks again
    const Answer resent = Quests("?tryChangeDay=True");
    ASSERT_TRUE(resent.Ok());
    EXPECT_TRUE(resent.Data().at("successChangeDay").get<bool>());
    EXPECT_EQ(resent.Data().at("items"), changed.Data().at("items"));
    EXPECT_EQ(resent.Data().at("secondsLeft").get<int32_t>(),
              changed.Data().at("secondsLeft").get<int32_t>() - 5);
}

// Reading the quest list must not need the write lock, and neither must tryChangeDay=False. The
// day change does need it and so has to wait for the batch to end.
TEST_F(RewardRulesTest, TheQuestListIsReadWhileAWriteHoldsTheDatabaseAndOnlyTheDayChangeWaits) {
    _backend.Storage().BeginWriteBatch();  // the writer is busy: every write waits for it
    auto read = std::async(std::launch::async, [&] { return Quests("?tryChangeDay=False"); });
    auto plain = std::async(std::launch::async, [&] { return Quests(); });
    auto change = std::async(std::launch::async, [&] { return Quests("?tryChangeDay=True"); });
    // The results are kept in variables and not asserted here, because a failed ASSERT would leave
    // the test before EndWriteBatch while the day change still waits for it.
    const bool readDone = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    const bool plainDone = plain.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    // Here a timeout is the wanted result. Checking this last gives the day change the time spent
    // on the two reads as well, so it has had a fair chance to finish if it weren't blocked.
    const bool changeWaited = change.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
    // Must come before change.get() below, which would otherwise wait for a request that is itself
    // waiting for this batch.
    _backend.Storage().EndWriteBatch();
    EXPECT_TRUE(readDone);
    EXPECT_TRUE(plainDone);
    EXPECT_TRUE(changeWaited) << "a day change is a write";
    EXPECT_TRUE(read.get().Ok());
    EXPECT_TRUE(plain.get().Ok());
    EXPECT_TRUE(change.get().Ok());
}

// Follows the fight quest, type 3, through its states: 409 while unfinished, paid once after five
// fights, then gone from the list. Its reward is entry 2 of Economy::DailyQuests.
TEST_F(RewardRulesTest, AFinishedQuestPaysOnceAndLeavesTheList) {
    const std::string fightQuest = QuestOfType(Quests(), 3);
    ASSERT_FALSE(fightQuest.empty());
    EXPECT_EQ(PickUp(fightQuest).Code(), 409) << "not finished";
    for (int i = 0; i < 5; ++i) {
        // Each fight has an id of its own, so the five count as separate fights.
        ASSERT_TRUE(_backend.PlayFight(_token, NewFightId()).Ok());
    }
    const int32_t before = _backend.Soft(_token);
    const Answer picked = PickUp(fightQuest);
    ASSERT_TRUE(picked.Ok()) << picked.json.dump();
    EXPECT_EQ(Answer::Balance(picked.Data().at("wallet"), 1), before + Economy::DailyQuests[2].reward);
    // Three quests minus the one picked up. Other quests stay listed, whatever progress the five
    // fights gave them.
    EXPECT_EQ(picked.Data().at("items").size(), 2u);
    EXPECT_TRUE(QuestOfType(picked, 3).empty());

    // The quest is no longer listed, yet its owner gets a success and no second payment, so a
    // repeat after a lost answer does no harm.
    const Answer again = PickUp(fightQuest);
    ASSERT_TRUE(again.Ok()) << "a resent pick-up answers the current state";
    EXPECT_EQ(_backend.Soft(_token), before + Economy::DailyQuests[2].reward);

    // Someone else's quest and an id that doesn't exist are refused with the same 403, so the code
    // doesn't reveal which ids exist.
    const std::string other = _backend.NewPlayer();
    EXPECT_EQ(_backend.Post("/api/quests/daily/pick-up", {{"questId", fightQuest}}, other).Code(), 403);
    EXPECT_EQ(PickUp("'; DELETE FROM quest; --").Code(), 403);
}

// The first fight must move each of the three quests. The next day's fight is played without a day
// change, so the old list is still the one shown, and it must be equal item by item, progress
// included.
TEST_F(RewardRulesTest, FightsMoveTheQuestsOfTheCurrentDayOnly) {
    ASSERT_TRUE(_backend.PlayFight(_token, NewFightId()).Ok());
    const Answer quests = Quests();
    for (const auto& item : quests.Data().at("items")) {
        EXPECT_GT(item.at("progress").get<int32_t>(), 0) << item.dump();
    }
    _backend.Clock().Advance(Day);
    ASSERT_TRUE(_backend.PlayFight(_token, NewFightId()).Ok());
    EXPECT_EQ(Quests().Data().at("items"), quests.Data().at("items")) << "yesterday's quests stand still";
}

// The fixture's player has two fights and the other player one, which puts the first on top of
// both boards. The reward is offered only when the week is over, is paid once, and is then no
// longer offered.
TEST_F(RewardRulesTest, LastWeeksPlacesPayOnce) {
    const std::string second = _backend.NewPlayer();
    ASSERT_TRUE(_backend.PlayFight(_token, NewFightId()).Ok());
    ASSERT_TRUE(_backend.PlayFight(_token, NewFightId()).Ok());
    ASSERT_TRUE(_backend.PlayFight(second, NewFightId()).Ok());
    EXPECT_FALSE(_backend.Profile(_token).at("isHaveLeaderBoardReward").get<bool>())
        << "the week is not over";

    // auto makes a copy, so the list outlives the temporary answer it is taken from.
    const auto boards = _backend.Get("/api/leaderboard", _token).Data().at("items");
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].at("type"), 1);
    EXPECT_EQ(boards[1].at("type"), 2);
    EXPECT_EQ(boards[0].at("positions")[0].at("isCurrentPlayer"), true);
    EXPECT_EQ(boards[0].at("positions")[0].at("place"), 1);
    EXPECT_EQ(boards[0].at("positions")[1].at("isCurrentPlayer"), false);

    // After seven days the finished week supplies the leaders. Only two players fought in it, so
    // the bronze place stays empty.
    _backend.Clock().Advance(7 * Day);
    EXPECT_TRUE(_backend.Profile(_token).at("isHaveLeaderBoardReward").get<bool>());
    const auto leaders = _backend.Get("/api/leaderboard", _token).Data().at("items")[0].at("leaders");
    EXPECT_EQ(leaders.at("gold"), _backend.Profile(_token).at("player").at("name"));
    EXPECT_EQ(leaders.at("bronze"), "");

    // Read before the claim, because both the first claim and its repeat are compared with this
    // starting balance.
    const int32_t hard = Answer::Balance(_backend.Profile(_token).at("player").at("wallets"), 3);
    const Answer claimed = _backend.Post("/api/leaderboard/reward", nlohmann::json::object(), _token);
    ASSERT_TRUE(claimed.Ok());
    EXPECT_FALSE(claimed.Data().at("isHaveLeaderBoardReward").get<bool>());
    const int32_t podium = 2 * Economy::LeaderboardReward(1).hard;  // first on both boards
    EXPECT_EQ(Answer::Balance(claimed.Data().at("wallet"), 3), hard + podium);
    const Answer again = _backend.Post("/api/leaderboard/reward", nlohmann::json::object(), _token);
    EXPECT_EQ(Answer::Balance(again.Data().at("wallet"), 3), hard + podium);
    EXPECT_FALSE(_backend.Profile(_token).at("isHaveLeaderBoardReward").get<bool>());
}

// The ids cover a first request, its resend and a new request. The balance must read the same
// after each, so the reward is tied to the profile and not to the request id.
TEST_F(RewardRulesTest, RateUsPaysOncePerProfile) {
    const int32_t before = _backend.Soft(_token);
    for (const char* id : {"rate-1", "rate-1", "rate-2"}) {
        const Answer answer = _backend.Post("/api/in-ap-purchase/rate-us", {{"id", id}}, _token);
        ASSERT_TRUE(answer.Ok());
        EXPECT_EQ(Answer::Balance(answer.Data().at("wallets"), 1), before + Economy::RateUsReward) << id;
    }
}

// Each ad is reported twice under one id and pays once. The resends don't use up the daily
// allowance, or the loop would meet the cap before reaching MaxAdsPerDay.
TEST_F(RewardRulesTest, AdRewardsArePerRequestAndCappedPerDay) {
    const int32_t before = _backend.Soft(_token);
    for (int i = 0; i < Economy::MaxAdsPerDay; ++i) {
        const std::string id = "ad-" + std::to_string(i);
        ASSERT_TRUE(ShowAd(id, "reward-" + std::to_string(i)).Ok());
        ASSERT_TRUE(ShowAd(id, "reward-" + std::to_string(i)).Ok()) << "a resend";
    }
    EXPECT_EQ(_backend.Soft(_token), before + Economy::MaxAdsPerDay * Economy::AdReward);
    EXPECT_EQ(ShowAd("one-more", "reward-more").Code(), 429);
    _backend.Clock().Advance(Day);
    // The same id and confirmation that were refused with 429 are accepted the next day, so a
    // refusal at the cap doesn't use them up.
    EXPECT_TRUE(ShowAd("one-more", "reward-more").Ok());
    EXPECT_EQ(ShowAd("", "reward-empty").Code(), 400);
}

// Two refusals are kept apart: a confirmation that doesn't hold answers NotYours, while a request
// without the field is a BadRequest. Neither may pay, which the unchanged balance confirms.
TEST_F(RewardRulesTest, AnAdRewardNeedsAGenuineConfirmationUsedOnce) {
    const int32_t before = _backend.Soft(_token);
    for (const RefusedConfirmation& attempt : RefusedAdConfirmations()) {
        EXPECT_EQ(_backend
                      .Post("/api/in-ap-purchase/show-ad",
                            {{"id", "claim"}, {"confirmation", attempt.confirmation}}, _token)
                      .Code(),
                  ErrorCode::NotYours)
            << attempt.what;
    }
    EXPECT_EQ(_backend.Post("/api/in-ap-purchase/show-ad", {{"id", "claim"}}, _token).Code(),
              ErrorCode::BadRequest)
        << "the bare claim of earlier clients";
    EXPECT_EQ(_backend.Soft(_token), before);

    ASSERT_TRUE(ShowAd("first", "reward-1").Ok());
    // The request id is new but the reward id has been paid, so ad rewards are also tracked by the
    // reward id inside the confirmation.
    EXPECT_EQ(ShowAd("second", "reward-1").Code(), ErrorCode::Conflict) << "one confirmation, one reward";
    EXPECT_EQ(_backend.Soft(_token), before + Economy::AdReward);
}

// The purchase is tied to the transaction in the receipt. The same report and a new request id
// with the same receipt both succeed, but the balance rises by 10000 once.
TEST_F(RewardRulesTest, AStorePurchaseIsGrantedOncePerTransaction) {
    const std::string receipt = StandInSigner::SignReceipt(SdkSecret, "txn-1", "game_currency_silver_10k");
    const int32_t before = _backend.Soft(_token);
    const Answer first = Purchase("game_currency_silver_10k", "req-1", receipt);
    ASSERT_TRUE(first.Ok()) << first.json.dump();
    EXPECT_EQ(Answer::Balance(first.Data().at("player").at("wallets"), 1), before + 10000);
    ASSERT_TRUE(Purchase("game_currency_silver_10k", "req-1", receipt).Ok()) << "the same report again";
    ASSERT_TRUE(Purchase("game_currency_silver_10k", "req-2", receipt).Ok())
        << "the same receipt, a new report";
    EXPECT_EQ(_backend.Soft(_token), before + 10000);

    // For another player the used receipt is refused for good, since its transaction already
    // belongs to the first one.
    const std::string other = _backend.NewPlayer();
    EXPECT_EQ(Purchase("game_currency_silver_10k", "req-3", receipt, other).Code(),
              ErrorCode::PurchaseNeverGranted);
}

// A request id stays bound to the receipt it was first used with. A second receipt under that id
// answers Conflict, which doesn't tell the client to drop the report, so the purchase can still be
// granted under another id.
TEST_F(RewardRulesTest, AnotherReceiptUnderAUsedRequestIdIsRefusedButKeptForLater) {
    const std::string receipt = StandInSigner::SignReceipt(SdkSecret, "txn-a", "game_currency_silver_10k");
    const std::string another = StandInSigner::SignReceipt(SdkSecret, "txn-b", "game_currency_silver_10k");
    const int32_t before = _backend.Soft(_token);
    const Answer first = Purchase("game_currency_silver_10k", "req-a", receipt);
    ASSERT_TRUE(first.Ok()) << first.json.dump();

    const Answer replay = Purchase("game_currency_silver_10k", "req-a", receipt);
    ASSERT_TRUE(replay.Ok()) << "the same report again answers as the first";
    // Compares the whole player and not just the wallet, so the replay must not alter other parts
    // of the profile either.
    EXPECT_EQ(replay.Data().at("player"), first.Data().at("player"));

    const Answer reused = Purchase("game_currency_silver_10k", "req-a", another);
    EXPECT_FALSE(reused.Ok());
    EXPECT_EQ(reused.Code(), ErrorCode::Conflict);
    EXPECT_NE(reused.Code(), ErrorCode::PurchaseNeverGranted) << "the client must keep this report";
    EXPECT_EQ(_backend.Soft(_token), before + 10000);

    const Answer own = Purchase("game_currency_silver_10k", "req-b", another);
    ASSERT_TRUE(own.Ok()) << "the receipt is granted under a request id of its own";
    // Two transactions, two payments: the refused attempt in between neither paid nor used up the
    // second receipt.
    EXPECT_EQ(_backend.Soft(_token), before + 20000);
}

// Each of these reports is refused for good, with the one code that tells the client to stop resending it.
TEST_F(RewardRulesTest, ForgedOrMismatchedReceiptsAreRefusedForGood) {
    struct Case {
        const char* why;
        std::string key;
        std::string receipt;
        std::string requestId;
    };
    // Several rows share this receipt, and it is granted at the end. That works only if the
    // refused reports leave transaction txn-9 unused.
    const std::string genuine = StandInSigner::SignReceipt(SdkSecret, "txn-9", "game_currency_silver_10k");
    std::string tampered = genuine;
    // The receipt carries the product name as readable text, and both names have 10 characters, so
    // the length stays the same. The row that uses it also asks for the 50k key, so key and
    // product agree and only the signature is wrong.
    tampered.replace(tampered.find("silver_10k"), 10, "silver_50k");
    const Case cases[] = {
        {"signed with another secret", "game_currency_silver_10k",
         StandInSigner::SignReceipt("not-the-secret", "txn-9", "game_currency_silver_10k"), "bad-1"},
        {"another product in the receipt", "game_currency_gold_2000", genuine, "bad-2"},
        {"a product changed after signing", "game_currency_silver_50k", tampered, "bad-3"},
        {"no receipt", "game_currency_silver_10k", "", "bad-4"},
        {"an unknown product key", "free_money", StandInSigner::SignReceipt(SdkSecret, "txn-8", "free_money"),
         "bad-5"},
        {"no request id", "game_currency_silver_10k", genuine, ""},
        {"a request id over 64 characters", "game_currency_silver_10k", genuine, std::string(65, 'r')},
    };
    const int32_t before = _backend.Soft(_token);
    for (const Case& c : cases) {
        EXPECT_EQ(Purchase(c.key, c.requestId, c.receipt).Code(), ErrorCode::PurchaseNeverGranted) << c.why;
    }
    // One check after the loop is enough: a grant in any row would have moved this balance or left
    // its mark on it.
    EXPECT_EQ(_backend.Soft(_token), before);

    // A refusal of the caller, not of the report: the same genuine report may be granted later.
    EXPECT_EQ(Purchase("game_currency_silver_10k", "good-1", genuine, "no-such-token").Code(),
              ErrorCode::BadToken);
    // The same request id as in the refused call with the unknown token. That refusal must not
    // have recorded the id or the receipt.
    ASSERT_TRUE(Purchase("game_currency_silver_10k", "good-1", genuine).Ok());
    EXPECT_EQ(_backend.Soft(_token), before + 10000);
}

// Buying VIP time while some is left adds to the rest and doesn't restart it. The crown can be put
// on during that time and is gone once it has run out.
TEST_F(RewardRulesTest, VipAddsAWeekAndAllowsTheCrown) {
    // The request key is game_vip_7 while the receipt names the product vip_7; for the silver
    // packs the two are the same word.
    const std::string first = StandInSigner::SignReceipt(SdkSecret, "vip-1", "vip_7");
    const Answer bought = Purchase("game_vip_7", "vip-req-1", first);
    ASSERT_TRUE(bought.Ok()) << bought.json.dump();
    EXPECT_EQ(bought.Data().at("player").at("vip7ExpirationSeconds"), Economy::VipPurchaseSeconds);
    _backend.Clock().Advance(Day);
    ASSERT_TRUE(
        Purchase("game_vip_7", "vip-req-2", StandInSigner::SignReceipt(SdkSecret, "vip-2", "vip_7")).Ok());
    // With P for one purchase, P - Day is left after a day, and the second purchase makes it 2P -
    // Day.
    EXPECT_EQ(_backend.Profile(_token).at("player").at("vip7ExpirationSeconds"),
              2 * Economy::VipPurchaseSeconds - Day);

    const Answer crowned = _backend.Post("/api/auth/change-crown", {{"isCrownEquiped", true}}, _token);
    ASSERT_TRUE(crowned.Ok());
    EXPECT_TRUE(crowned.Data().at("player").at("isCrownEquiped").get<bool>());
    // 2P is one day more than the 2P - Day that is left, so the time has surely run out. The
    // seconds must then read 0 and not go negative.
    _backend.Clock().Advance(2 * Economy::VipPurchaseSeconds);
    const auto expired = _backend.Profile(_token).at("player");
    EXPECT_EQ(expired.at("vip7ExpirationSeconds"), 0);
    EXPECT_FALSE(expired.at("isCrownEquiped").get<bool>()) << "the crown goes with the VIP time";
}

TEST_F(RewardRulesTest, PrepareAnswersAnEmptyObject) {
    const Answer answer = _backend.Post("/api/in-ap-purchase/prepare", {{"id", "p1"}}, _token);
    ASSERT_TRUE(answer.Ok());
    // The data must be an object without members; null or a missing payload would not compare
    // equal.
    EXPECT_EQ(answer.Data(), nlohmann::json::object());
}

}  // namespace
}  // namespace backend_tests
