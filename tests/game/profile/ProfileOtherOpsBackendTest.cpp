// The hangar's other profile operations and the quest and leaderboard caches, through ProfileProvider and the
// real game-backend: after each one the mirror (or the cache) and the server's database agree.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backend/rules/Economy.h"
#include "game/profile/LeaderBoardsProvider.h"
#include "game/profile/QuestsProvider.h"
#include "tests/game/profile/SignedInBackendTest.h"

namespace {

using backend::rules::Economy;
using backend_testing::Ended;
using backend_testing::SignedInBackendTest;
using backend_testing::Step;
using Script::Meta::LeaderBoardsProvider;
using Script::Meta::QuestsProvider;
using Script::Utils::ProjectPrefsV2;

// Both caches are reached through a static Instance(), so cards or boards loaded by one test would
// still be there for the next. They are therefore reset on both sides of each test, before the
// base fixture signs in and before it tears down. The two helpers write quests in one text form,
// which lets a whole list be compared with one EXPECT_EQ.
class ProfileOtherOpsBackendTest : public SignedInBackendTest {
  protected:
    void SetUp() override {
        QuestsProvider::ResetForTests();
        LeaderBoardsProvider::ResetForTests();
        SignedInBackendTest::SetUp();
    }
    void TearDown() override {
        QuestsProvider::ResetForTests();
        LeaderBoardsProvider::ResetForTests();
        SignedInBackendTest::TearDown();
    }

    // The server's open quests of the current day, in their order, as "id:type:target:progress:reward".
    std::vector<std::string> ServerQuests() const {
        // The order by position matters, since the result is compared with the cache element by
        // element. Picked quests are left out, just as the cache drops them. SQL handed straight
        // to Db() carries the profile id by concatenation, while Query() and the step table use
        // the $profile placeholder.
        return Db().Column(
            "SELECT id || ':' || type || ':' || target || ':' || progress || ':' || reward FROM quest "
            "WHERE profile_id = " +
            _profileId + " AND NOT picked ORDER BY position");
    }

    // Must build the same five fields in the same order as ServerQuests(), with the type as its
    // number. A cache that has not been loaded is a null pointer and gives an empty list.
    static std::vector<std::string> CachedQuests() {
        std::vector<std::string> quests;
        if (const auto cards = QuestsProvider::Instance().QuestsCards) {
            for (const Script::Profile::DailyQuestsResponseItem& card : *cards) {
                quests.push_back(card.id + ":" + std::to_string(static_cast<int>(card.type)) + ":" +
                                 std::to_string(card.value) + ":" + std::to_string(card.progress) + ":" +
                                 std::to_string(card.reward));
            }
        }
        return quests;
    }
};

// The steps share one profile and run in order, and some need an earlier one: the crown needs the
// VIP week, the paid rename needs the free one used up, and the second rating needs the first.
TEST_F(ProfileOtherOpsBackendTest, EveryOtherOperationLeavesMirrorAndServerAgreeing) {
    const std::string token = ProjectPrefsV2::ProfileToken();
    const Script::Profile::ProfileProvider::AccessToken social{
        backend::rules::StandInSigner::SignSocialToken(_backend.SdkSecret(), "fb-user-1"), "fb-user-1"};
    // Kept outside the table because the step's lambda captures it by reference and runs only
    // inside RunSteps.
    const std::string vipReceipt = Receipt("vip_7");
    // A step holds its name, the call, the expected result, the expected change of the three
    // balances with soft currency first, and a query with the value it must give. The VIP query
    // accepts 604740 to 604800 seconds left, so up to a minute may pass between purchase and
    // check.
    const std::vector<Step> steps = {
        {"the first name change is free",
         [] { return Provider().ChangeNickName("Sniper7"); },
         true,
         {0, 0, 0},
         "SELECT name || ' ' || is_name_changed FROM profile WHERE id = $profile",
         "SNIPER7 1"},
        {"a later one costs",
         [] { return Provider().ChangeNickName("Sniper8"); },
         true,
         {-Economy::NameChangePrice, 0, 0},
         "SELECT name FROM profile WHERE id = $profile",
         "SNIPER8"},
        {"a week of VIP from the store",
         [&] { return Provider().InApPurchaseSuccess(Product("vip_7"), vipReceipt); },
         true,
         {0, 0, 0},
         "SELECT vip_until - strftime('%s', 'now') BETWEEN 7 * 86400 - 60 AND 7 * 86400 FROM profile "
         "WHERE id = $profile",
         "1"},
        {"the crown, which VIP time allows",
         [] { return Provider().ChangeCrown(true); },
         true,
         {0, 0, 0},
         "SELECT is_crown_equiped FROM profile WHERE id = $profile",
         "1"},
        {"a social account linked",
         [&] { return Provider().AddFbLogin(social, "client-token"); },
         true,
         {0, 0, 0},
         "SELECT social_id FROM profile WHERE id = $profile",
         "fb-user-1"},
        {"the daily reward of the first day",
         [] { return Provider().ApplyDailyReward(); },
         true,
         {Economy::DailyRewards[0], 0, 0},
         "SELECT daily_reward_streak FROM profile WHERE id = $profile",
         "1"},
        {"no leaderboard reward is due in a first week",
         [] { return Provider().ApplyLeaderBoard(); },
         true,
         {0, 0, 0},
         "SELECT count(*) FROM reward_claim WHERE profile_id = $profile AND kind = 'leaderboard_reward'",
         "0"},
        {"the rate-us reward",
         [] { return Provider().RateUs(); },
         true,
         {Economy::RateUsReward, 0, 0},
         "SELECT count(*) FROM reward_claim WHERE profile_id = $profile AND kind = 'rate_us'",
         "1"},
        {"rating again earns nothing",
         [] { return Provider().RateUs(); },
         true,
         {0, 0, 0},
         "SELECT count(*) FROM reward_claim WHERE profile_id = $profile AND kind = 'rate_us'",
         "1"},
        {"a rewarded ad",
         [this] {
             // A new guid in the reward id makes each run report a different ad to the backend.
             return Ended(Provider().ShowAdSuccess(backend::rules::StandInSigner::SignAdReward(
                 _backend.SdkSecret(), "reward-" + engine::NewGuid())));
         },
         true,
         {Economy::AdReward, 0, 0},
         "SELECT value FROM reward_counter WHERE profile_id = $profile AND kind = 'ads'",
         "1"},
    };
    RunSteps(steps);

    EXPECT_EQ(ProjectPrefsV2::ProfileToken(), token) << "neither the link nor the daily reward signs in anew";
    // The mirror must have followed the claim: the flag is cleared and level 1 matches the streak
    // of 1 that the step read from the database.
    EXPECT_FALSE(ProjectPrefsV2::Quests::IsHaveDailyReward());
    EXPECT_EQ(ProjectPrefsV2::Quests::DailyRewardLevel(), 1);
    EXPECT_FALSE(ProjectPrefsV2::Quests::IsHaveLeaderBoardReward());
    EXPECT_TRUE(QueuedReports().empty());
}

// The loader's loads of both caches and a quest's pick-up, after a battle that finished two of the quests.
TEST_F(ProfileOtherOpsBackendTest, TheQuestAndLeaderboardCachesShowWhatTheServerHolds) {
    // Played before the first load, so the quests already carry progress and the player already
    // has a score on both boards.
    PlayBattle();

    AwaitDone(QuestsProvider::Instance().GetNewData());
    const std::vector<std::string> quests = ServerQuests();
    // Stops here on a wrong count, because two empty lists would also compare as equal.
    ASSERT_EQ(quests.size(), Economy::DailyQuests.size());
    EXPECT_EQ(CachedQuests(), quests);
    // The day column counts whole days of 86400 seconds, so (day + 1) * 86400 is the moment the
    // day ends. With day 20000 that is 1728086400, and at 1728086300 the query gives 100.
    const int64_t dayEnd =
        std::stoll(Db().Value("SELECT (day + 1) * 86400 - strftime('%s', 'now') FROM quest_day "
                              "WHERE profile_id = " +
                              _profileId));
    // The two sides read the clock at different moments, hence the tolerance of 2 seconds.
    EXPECT_NEAR(Await(QuestsProvider::Instance().GetSecondsToEndDay()), dayEnd, 2);

    // The frag quest is finished; its reward is picked up once and the quest leaves the list.
    std::string fragQuest;
    for (const Script::Profile::DailyQuestsResponseItem& card : *QuestsProvider::Instance().QuestsCards) {
        if (card.type == Script::Profile::DailyQuestType::Frag) {
            fragQuest = card.id;
        }
    }
    ASSERT_FALSE(fragQuest.empty());
    // Read after the battle and just before the pick-up, so the difference below is the quest's
    // reward alone.
    const int32_t soft = ServerBalances()[0];
    EXPECT_TRUE(Await(QuestsProvider::Instance().PickUpDailyQuest(fragQuest)));
    EXPECT_EQ(Query("SELECT picked FROM quest WHERE id = '" + fragQuest + "'"), "1");
    // Relies on the entry at index 1 of DailyQuests being the frag quest.
    EXPECT_EQ(ServerBalances()[0], soft + Economy::DailyQuests[1].reward);
    // No load happens in between, so the pick-up itself has to bring the cache up to date.
    EXPECT_EQ(CachedQuests(), ServerQuests());
    EXPECT_EQ(CachedQuests().size(), quests.size() - 1);
    EXPECT_EQ(MirrorState(), ServerState());

    AwaitDone(LeaderBoardsProvider::Instance().GetNewData());
    ASSERT_NE(LeaderBoardsProvider::Instance().LeaderBoards, nullptr);
    const auto& boards = *LeaderBoardsProvider::Instance().LeaderBoards;
    ASSERT_EQ(boards.size(), 2u);
    // Pairs each board type with the lb_score column that ranks it; the board is then searched by
    // type, so their order in the answer does not matter.
    for (const auto& [type, column] :
         {std::pair{Script::Profile::LeaderBoardItemType::TotalFrags, "frags"},
          std::pair{Script::Profile::LeaderBoardItemType::TotalDamage, "damage"}}) {
        SCOPED_TRACE(column);
        const auto board =
            std::find_if(boards.begin(), boards.end(), [&](const auto& b) { return b.type == type; });
        ASSERT_NE(board, boards.end());
        std::vector<std::string> cached;
        // Stays empty if no position is marked as the player's own, and the name check below then
        // fails.
        std::string current;
        for (const Script::Profile::LeaderBoardItemPosition& position : board->positions) {
            cached.push_back(std::to_string(position.place) + ":" + position.playerName + ":" +
                             position.value);
            if (position.isCurrentPlayer) {
                current = position.playerName;
            }
        }
        const std::string score = std::string("s.") + column;
        // Ranks the newest period by score and keeps the top ten, in the same place:name:value
        // form; a leading score of 15 frags gives "1:NAME:15".
        EXPECT_EQ(cached,
                  Db().Column("SELECT row_number() OVER (ORDER BY " + score +
                              " DESC) || ':' || p.name || ':' || " + score +
                              " FROM lb_score s JOIN profile p ON p.id = s.profile_id WHERE s.period = "
                              "(SELECT max(period) FROM lb_score) ORDER BY " +
                              score + " DESC LIMIT 10"));
        EXPECT_EQ(current, Query("SELECT name FROM profile WHERE id = $profile"));
    }
    EXPECT_EQ(Query("SELECT frags || ' ' || damage FROM lb_score WHERE profile_id = $profile"), "15 5000");
}

}  // namespace
