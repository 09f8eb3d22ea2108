// The statistics screen and its reward cards, through the UI driver against a real game-backend.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/sdk/AdNetwork.h"
#include "game/foundation/StringUtils.h"
#include "game/hangar/UIScreenBattleStatistic.h"
#include "tests/game/hangar/PostBattleSceneTest.h"

namespace {

using engine::sdk::AdNetwork;
using Script::Data::BattleInfo;
using Script::Managers::GameState;
using Script::Utils::ProjectPrefsV2;
namespace Content = Script::Content;

// Most tests put a battle into GameState, set the wallet and the ad network, open the hangar and
// wait for the statistics screen, then pick a card and pump frames until its result picture
// appears. The cards offered depend on that earlier state, so it is set before the screen opens.
// WonBattle gives a battle the backend can pay a bonus for, UnknownBattle one whose bonus calls
// fail, which makes the lose picture certain. Where the backend decides between win and lose, the
// checks accept either picture.
class BattleStatisticTest : public hangar_testing::PostBattleSceneTest {
  protected:
    // Without rest this is the path of the card or label itself; with "Win" or "Lose" it is that
    // result picture below the card.
    static std::string Card(const char* card, const char* rest = nullptr) {
        std::string path = Path(Content::HangarBattleStatisticPath, card);
        return rest == nullptr ? path : path + "/" + rest;
    }
    // A battle the backend never heard of, with `coins` in the record: every bonus call for it fails.
    static std::shared_ptr<BattleInfo> UnknownBattle(int coins) {
        auto battle = std::make_shared<BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                                   Script::Enums::PlayersCount::EightXEight);
        battle->SetEndFight(coins);
        // The screen gets its battle through this shared state, so the call has to come before the
        // hangar opens.
        GameState::CurrentBattleInfo = battle;
        return battle;
    }
    void OpenStatistics() {
        OpenHangar();
        ASSERT_TRUE(PumpUntil([&] { return Shown(Content::HangarBattleStatisticPath); }));
    }
    void AdReady(bool ready) { AdNetwork::Instance().SetRewardedAvailable(ready); }
};

TEST_F(BattleStatisticTest, TheOfferedCardsFollowTheCoinsTheBalanceAndTheAd) {
    // The rows stand on both sides of two conditions for the paid card: 40 coins are too few and
    // 51 are enough, a balance of 49 is too low and 50 covers it. The coin limit itself lies
    // somewhere between 40 and 51 and is not pinned here. With no coins even a ready ad brings no
    // card.
    const struct {
        const char* what;
        int coins;
        int balance;
        bool ad;
        bool free, pay, video;
    } cases[] = {
        {"no coins, no card", 0, 1000, true, false, false, false},
        {"40 coins: no paid card", 40, 1000, false, true, false, false},
        {"51 coins but a balance of 49: no paid card", 51, 49, false, true, false, false},
        {"51 coins and 50 to pay", 51, 50, false, true, true, false},
        {"an ad ready: the video card instead of the free one", 60, 1000, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnknownBattle(c.coins);
        ProjectPrefsV2::Wallet::SetSoftCurrency(c.balance);
        AdReady(c.ad);
        OpenHangar();
        // Asserted in the test body, not through OpenStatistics: a fatal failure inside a helper
        // leaves only the helper, while here it ends the whole table.
        ASSERT_TRUE(PumpUntil([&] { return Shown(Content::HangarBattleStatisticPath); }));
        EXPECT_EQ(Shown(Card(Content::StatisticCardFreeName)), c.free);
        EXPECT_EQ(Shown(Card(Content::StatisticCardPayName)), c.pay);
        EXPECT_EQ(Shown(Card(Content::StatisticCardVideoName)), c.video);
    }
}

TEST_F(BattleStatisticTest, AFreePickFillsItsPictureForTwoSecondsThenShowsTheBalanceChange) {
    const auto battle = WonBattle();
    const int coins = battle->Coins();
    // A fight without coins offers no card at all, so there would be nothing to click below.
    ASSERT_GT(coins, 0);
    OpenStatistics();
    EXPECT_EQ(Text(Card(Content::StatisticKillsCountName)), "7");
    EXPECT_EQ(Text(Card(Content::StatisticDamageCountName)), "1234");
    EXPECT_EQ(Text(Card(Content::StatisticCoinsCountName)),
              Script::Profile::StringUtils::ToCurrencyString(coins));
    EXPECT_EQ(battle->ShowResultMode(), Script::Enums::MatchResultShow::Showed);

    Click(Card(Content::StatisticCardFreeName));
    const auto* screen = _ui.Find(Content::HangarBattleStatisticPath)
                             .GetComponent<Script::Ui::Screens::HangarUiScreens::UIScreenBattleStatistic>();
    // The filling image is set once the bonus answer has arrived, so the two seconds are counted
    // from here and not from the click.
    ASSERT_TRUE(PumpUntil([&] { return screen->FillingImage() != nullptr; }));
    const bool won = Shown(Card(Content::StatisticCardFreeName, "Win"));
    // Two booleans differ only when exactly one of them is true, so this rejects both pictures at
    // once as well as none.
    ASSERT_NE(won, Shown(Card(Content::StatisticCardFreeName, "Lose"))) << "one result picture";
    const std::string picture = Card(Content::StatisticCardFreeName, won ? "Win" : "Lose");
    _runtime.Advance(1.0);
    // One second of two is a fill of 0.5; the tolerance takes up the frames that passed before the
    // fill was noticed.
    EXPECT_NEAR(_ui.Fill(picture), 0.5f, 0.05f);
    EXPECT_EQ(Text(Card(Content::StatisticCoinsCountName)),
              Script::Profile::StringUtils::ToCurrencyString(battle->TotalCoins()))
        << "the fight's coins with the bonus until the fill ends";
    // 1.0 + 1.1 = 2.1 seconds, just past the end of the fill, when the coins label changes from
    // the battle's total to the wallet's last change.
    _runtime.Advance(1.1);
    EXPECT_EQ(_ui.Fill(picture), 1.f);
    EXPECT_EQ(screen->FillingImage(), nullptr);
    EXPECT_EQ(Text(Card(Content::StatisticCoinsCountName)),
              ProjectPrefsV2::Wallet::SoftCurrencyLastDeltaString());
}

TEST_F(BattleStatisticTest, TheVideoCardPlaysTheAdAndWinsTheFightCoinsAgain) {
    const auto battle = WonBattle();
    const int coins = battle->Coins();
    // Read before the screen opens, so the difference at the end is the bonus alone.
    const int before = ProjectPrefsV2::Wallet::SoftCurrency();
    AdNetwork::Instance().SetVideoFrames(20);
    AdReady(true);
    OpenStatistics();
    ASSERT_TRUE(Shown(Card(Content::StatisticCardVideoName)));
    Click(Card(Content::StatisticCardVideoName));
    ASSERT_TRUE(PumpUntil([&] { return Shown(Card(Content::StatisticCardVideoName, "Win")); }));
    // Comparing the whole list also proves that the ad was played once and not repeated.
    EXPECT_EQ(AdNetwork::Instance().RewardedPlacements(), std::vector<std::string>{"Lottery"});
    EXPECT_EQ(_log.Count(engine::LogLevel::Warning, "[IronSourceCallback] Watch success."), 1);
    _runtime.Advance(2.1);
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), before + coins);
    EXPECT_EQ(Text(Card(Content::StatisticCoinsCountName)),
              ProjectPrefsV2::Wallet::SoftCurrencyLastDeltaString());
}

TEST_F(BattleStatisticTest, AnAdNotWatchedToItsEndHidesTheVideoCardAndLeavesTheOthers) {
    WonBattle();
    // The outcome must be in place before the click, because the click starts the ad.
    AdNetwork::Instance().SetNextRewardedOutcome(AdNetwork::RewardedOutcome::Closed);
    AdReady(true);
    OpenStatistics();
    Click(Card(Content::StatisticCardVideoName));
    ASSERT_TRUE(PumpUntil([&] { return !Shown(Card(Content::StatisticCardVideoName)); }));
    EXPECT_EQ(_log.Count(engine::LogLevel::Warning, "[IronSourceCallback] Watch not success."), 1);
    EXPECT_TRUE(Shown(Card(Content::StatisticCardPayName)));
}

TEST_F(BattleStatisticTest, AfterAPaidPickTheVideoCardPlaysNoAd) {
    // 60 coins, a balance of 1000 and a ready ad offer the paid and the video card together, which
    // this test needs.
    UnknownBattle(60);
    ProjectPrefsV2::Wallet::SetSoftCurrency(1000);
    AdReady(true);
    OpenStatistics();
    ASSERT_TRUE(Shown(Card(Content::StatisticCardVideoName)));
    Click(Card(Content::StatisticCardPayName));
    // The bonus call failed (the backend knows no such battle): the paid card shows its lose picture.
    ASSERT_TRUE(PumpUntil([&] { return Shown(Card(Content::StatisticCardPayName, "Lose")); }));
    // Longer than the two-second fill, so the paid pick is completely finished before the video
    // card is tried.
    PumpFor(2.5);
    EXPECT_EQ(_ui.Fill(Card(Content::StatisticCardPayName, "Lose")), 1.f);

    Click(Card(Content::StatisticCardVideoName));
    // The checks below expect nothing to happen, so a wrongly started ad or bonus call gets two
    // seconds to show itself.
    PumpFor(2.0);
    EXPECT_TRUE(AdNetwork::Instance().RewardedPlacements().empty()) << "no ad for a bonus already taken";
    EXPECT_FALSE(Shown(Card(Content::StatisticCardVideoName, "Win")));
    EXPECT_FALSE(Shown(Card(Content::StatisticCardVideoName, "Lose")));
}

TEST_F(BattleStatisticTest, TwoPicksInOneFrameSendOneBonusRequest) {
    const auto battle = WonBattle();
    // The balance covers the paid card, so a lack of money cannot be why the second pick does
    // nothing.
    ProjectPrefsV2::Wallet::SetSoftCurrency(1000);
    OpenStatistics();
    auto& screen = _ui.Get<Script::Ui::Screens::HangarUiScreens::UIScreenBattleStatistic>(
        Content::HangarBattleStatisticPath);
    // Called directly with no frame pumped in between, so the first pick is still waiting for its
    // answer when the second arrives.
    const auto first = screen.SelectBonus(Script::Profile::Dto::FightLuckyType::Free, false);
    const auto second = screen.SelectBonus(Script::Profile::Dto::FightLuckyType::Pay, false);
    EXPECT_TRUE(second.IsCompleted()) << "the second pick returns at once";
    AwaitDone(first);
    // Leaves time for a late result of the second pick to appear on the paid card before its
    // absence is checked.
    PumpFor(0.5);
    EXPECT_FALSE(Shown(Card(Content::StatisticCardPayName, "Win")));
    EXPECT_FALSE(Shown(Card(Content::StatisticCardPayName, "Lose")));
    EXPECT_TRUE(Shown(Card(Content::StatisticCardFreeName, "Win")) ||
                Shown(Card(Content::StatisticCardFreeName, "Lose")));
    EXPECT_EQ(
        Query("SELECT count(*) FROM fight WHERE client_id = '" + battle->Id() + "' AND bonus IS NOT NULL"),
        "1");
}

}  // namespace
