// The main menu's post-battle window chain, its crown and social-login buttons, through the UI driver
// against a real game-backend.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/rules/StandInSigner.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SocialLogin.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/content/HangarMainMenu.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/UiScreenMainMenu.h"
#include "game/services/InApProducts.h"
#include "tests/game/hangar/PostBattleSceneTest.h"

namespace {

using engine::sdk::SocialLogin;
using Script::Data::BattleInfo;
using Script::Managers::GameState;
using Script::Ui::Screens::HangarUiScreens::UiScreenMainMenu;
using Script::Utils::ProjectPrefsV2;
namespace Content = Script::Content;

// Each test prepares the finished battle and the stored triggers first and opens the hangar
// afterwards, because the window chain starts with the first show of the main menu.
class MainMenuChainTest : public hangar_testing::PostBattleSceneTest {
  protected:
    // The current battle, ended with 60 coins, whose end report completes when `report` does.
    static void BattleAwaitingItsReport(const engine::TaskCompletionSource<void>& report) {
        // The test keeps the completion source and so decides when the report ends. Until then a
        // chain that waits for the battle's server task is held at that point.
        auto battle = std::make_shared<BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                                   Script::Enums::PlayersCount::EightXEight);
        battle->SetEndFight(60);
        battle->SetServerTask(report.Task());
        // The hangar finds the battle through this static field, so it must be set before the
        // scene is opened.
        GameState::CurrentBattleInfo = battle;
    }
};

TEST_F(MainMenuChainTest, EachReturnToTheMainMenuOpensTheNextPendingWindowInTurn) {
    const auto battle = WonBattle();
    // The statistics window opens only for a battle in this state, so the test makes sure of it
    // before relying on the chain's first step.
    ASSERT_EQ(battle->ShowResultMode(), Script::Enums::MatchResultShow::NeedShow);
    ProjectPrefsV2::Player::SetNotifiedLevel(ProjectPrefsV2::Player::Level() - 1);  // the battle's level-up
    ProjectPrefsV2::Player::SetTotalBattles(20);                                    // an offer battle
    // The win streak is what makes the rate-us window due. All four triggers are now set together,
    // so the order of the windows is decided by the chain alone.
    ProjectPrefsV2::Player::SetWinStreakCount(4);

    // The order of the rows is the expected order of the windows. Each row also names the button
    // that closes its window and so leads back to the main menu.
    const struct {
        const char* window;
        std::string close;
    } chain[] = {
        {Content::HangarBattleStatisticPath, Statistic(Content::StatisticCloseName)},
        {Content::HangarLevelUpPath, Path(Content::HangarLevelUpPath, "ButtonContinue")},
        {Content::HangarOfferPath, Path(Content::HangarOfferPath, "ButtonBack")},
        {Content::HangarRateUsPath, Path(Content::HangarRateUsPath, "ButtonBack")},
    };
    OpenHangar();
    for (const auto& step : chain) {
        SCOPED_TRACE(step.window);
        ASSERT_TRUE(PumpUntil([&] { return Shown(step.window); }));
        // The half second gives the chain time to put the next window over this one by mistake,
        // which a check straight after the opening would miss.
        PumpFor(0.5);
        EXPECT_TRUE(Shown(step.window)) << "the window stays until it is closed";
        // Closing returns to the main menu, and that show starts the run which opens the next
        // window in the list.
        ClickUntil(step.close, [&] { return !Shown(step.window); });
    }
    PumpFor(1.0);
    EXPECT_TRUE(OnlyMainMenu()) << "every trigger was cleared by its own window";
    // The battle object itself remembers that its statistics were shown, so later returns to the
    // menu don't open them again.
    EXPECT_EQ(battle->ShowResultMode(), Script::Enums::MatchResultShow::Showed);
}

TEST_F(MainMenuChainTest, TheDailyGiftOpensTheRewardWindowAfterTheBackendGrantsIt) {
    ProjectPrefsV2::Quests::SetIsHaveDailyReward(true);
    const int before = ProjectPrefsV2::Wallet::SoftCurrency();
    OpenHangar();
    // The window waits for the backend to grant the gift, so it can't be expected directly after
    // the scene has opened.
    ASSERT_TRUE(PumpUntil([&] { return Shown(Content::HangarReceivedPath); }));
    EXPECT_FALSE(ProjectPrefsV2::Quests::IsHaveDailyReward());
    EXPECT_GT(ProjectPrefsV2::Wallet::SoftCurrency() + ProjectPrefsV2::Wallet::HardCurrency(), before);
    ClickUntil(Path(Content::HangarReceivedPath, "ButtonOk"), [&] { return OnlyMainMenu(); });
    // Closing the window shows the main menu again and starts another run. The extra second proves
    // that the same gift isn't offered twice.
    PumpFor(1.0);
    EXPECT_TRUE(OnlyMainMenu());
}

TEST_F(MainMenuChainTest, TheTutorialOpensNoStatistics) {
    const auto battle = WonBattle(Script::Enums::MatchMode::Tutorial);
    // The state is forced to NeedShow so that the tutorial mode is the only thing left that can
    // hold the window back.
    battle->SetShowResultMode(Script::Enums::MatchResultShow::NeedShow);
    OpenHangar();
    PumpFor(1.0);
    EXPECT_TRUE(OnlyMainMenu());
    // The battle is passed over and not marked, so its state must be the same as before.
    EXPECT_EQ(battle->ShowResultMode(), Script::Enums::MatchResultShow::NeedShow);
}

TEST_F(MainMenuChainTest, AFailingStepIsLoggedAndEndsTheRun) {
    // The end report failed: the chain stops there, logs it, and opens nothing.
    auto battle = std::make_shared<BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                               Script::Enums::PlayersCount::EightXEight);
    // The statistics are due, so their absence at the end shows that the run stopped at the report
    // and didn't merely find nothing to do.
    battle->SetShowResultMode(Script::Enums::MatchResultShow::NeedShow);
    engine::TaskCompletionSource<void> report;
    // The task has already failed when the hangar opens, so the first wait on it raises the
    // exception inside the chain.
    report.TrySetException(std::make_exception_ptr(std::runtime_error("the report broke")));
    battle->SetServerTask(report.Task());
    GameState::CurrentBattleInfo = battle;
    OpenHangar();
    PumpFor(1.0);
    EXPECT_TRUE(OnlyMainMenu());
    // The log line carries the text of the exception, and its count of one shows that the failed
    // run is not repeated.
    EXPECT_EQ(_log.CountContaining("[UiScreenMainMenu] The window chain stopped: the report broke"), 1);
}

TEST_F(MainMenuChainTest, ShowsWhileTheReportRunsStartOneRunThatOpensOneWindow) {
    engine::TaskCompletionSource<void> report;
    BattleAwaitingItsReport(report);
    // A level-up is pending as well, so a second run would have a window of its own to open and
    // would give itself away.
    ProjectPrefsV2::Player::SetNotifiedLevel(ProjectPrefsV2::Player::Level() - 1);
    OpenHangar();
    // Back to the main menu twice while the report is still on its way.
    ClickUntil(MainMenu("ButtonQuests"), [&] { return Shown(Content::HangarQuestsPath); });
    // Each way back shows the main menu again. With the opening of the scene that makes three
    // shows, all of them while the report is still pending.
    ClickUntil(Path(Content::HangarQuestsPath, "ButtonBack"),
               [&] { return !Shown(Content::HangarQuestsPath); });
    ClickUntil(MainMenu("ButtonQuests"), [&] { return Shown(Content::HangarQuestsPath); });
    ClickUntil(Path(Content::HangarQuestsPath, "ButtonBack"),
               [&] { return !Shown(Content::HangarQuestsPath); });
    // Any run waiting for the report continues from here, so two runs at once would now both try
    // to open a window.
    report.TrySetResult();
    ASSERT_TRUE(PumpUntil([&] { return Shown(Content::HangarBattleStatisticPath); }));
    PumpFor(1.0);
    EXPECT_TRUE(Shown(Content::HangarBattleStatisticPath)) << "no second run replaced it";
    // The statistics are still open and the level-up has to wait for its own turn, after the next
    // return to the menu.
    EXPECT_FALSE(Shown(Content::HangarLevelUpPath));
}

TEST_F(MainMenuChainTest, ARunThatResumesAfterThePlayerLeftOpensNothing) {
    engine::TaskCompletionSource<void> report;
    BattleAwaitingItsReport(report);
    OpenHangar();
    ClickUntil(MainMenu("ButtonQuests"), [&] { return Shown(Content::HangarQuestsPath); });
    // The report completes while the quests screen is open, so the waiting run continues at a
    // moment when the main menu is no longer the current screen.
    report.TrySetResult();
    PumpFor(1.0);
    EXPECT_TRUE(Shown(Content::HangarQuestsPath));
    // The run must also leave the statistics marked as due, or the return to the menu below would
    // have nothing to show.
    EXPECT_FALSE(Shown(Content::HangarBattleStatisticPath));
    // Back in the main menu, the statistics come.
    ClickUntil(Path(Content::HangarQuestsPath, "ButtonBack"),
               [&] { return Shown(Content::HangarBattleStatisticPath); });
}

TEST_F(MainMenuChainTest, TheRandomShopComesOnlyOnTheFirstRunOfAVisitForHighDraws) {
    // The limit lies between the first two rows: a draw of 90 opens nothing, and 91 opens the
    // shop. The values 100 and 0 check the far ends.
    const struct {
        int draw;
        bool shop;
    } cases[] = {{90, false}, {91, true}, {100, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        // Being static, the variable can be read by a lambda that captures nothing. Its
        // initialiser runs only once, so every case has to assign its own draw on the following
        // line.
        static int draw = 0;
        draw = c.draw;
        UiScreenMainMenu::ShopDraw = [] { return draw; };
        // Each pass loads the scene again and so counts as a new visit, which is why the shop can
        // come up in more than one case.
        OpenHangar();
        PumpFor(0.5);
        EXPECT_EQ(Shown(Content::HangarShopPath), c.shop);
        if (c.shop) {
            // Going back to the menu starts a second run of the same visit. The draw is still
            // high, so only the rule of one draw per visit keeps the shop closed.
            ClickUntil(Path(Content::HangarShopPath, "ButtonBack"),
                       [&] { return !Shown(Content::HangarShopPath); });
            PumpFor(0.5);
            EXPECT_FALSE(Shown(Content::HangarShopPath)) << "a second run of the visit never draws";
        }
    }
}

TEST_F(MainMenuChainTest, TheCrownButtonOpensTheShopWithoutVipAndTogglesTheCrownWithIt) {
    OpenHangar();
    const std::string label = MainMenu(Content::MainMenuVipLabelName);
    EXPECT_EQ(Text(label), L("unactive"));
    // Without VIP there is no crown to switch, so the same button leads to the shop.
    ClickUntil(MainMenu(Content::MainMenuVipButtonName), [&] { return Shown(Content::HangarShopPath); });
    ClickUntil(Path(Content::HangarShopPath, "ButtonBack"), [&] { return !Shown(Content::HangarShopPath); });

    // A week of VIP bought through the store stand-in's signed receipt.
    const std::string receipt =
        backend::rules::StandInSigner::SignReceipt(_backend.SdkSecret(), "txn-" + engine::NewGuid(), "vip_7");
    const Script::IAp::Product* vip = Script::IAp::InApProducts::GetProduct("vip_7");
    ASSERT_NE(vip, nullptr);
    // The purchase goes straight to the backend with the receipt and doesn't pass through the shop
    // screen, as only its effect on the crown matters here.
    ASSERT_TRUE(Await(Provider().InApPurchaseSuccess(*vip, receipt)));
    ASSERT_GT(ProjectPrefsV2::Player::Vip7ExpirationSeconds(), 0);
    // The test doesn't assume whether the crown is on after the purchase. It notes the state and
    // expects the first tap to reverse it and the second to bring it back.
    const bool wornBefore = ProjectPrefsV2::Player::IsCrownEquiped();
    ClickUntil(MainMenu(Content::MainMenuVipButtonName),
               [&] { return ProjectPrefsV2::Player::IsCrownEquiped() != wornBefore; });
    PumpFor(0.2);
    // If the crown was worn before, the tap has taken it off and the label must read as hidden;
    // otherwise it must read as active.
    EXPECT_EQ(Text(label), L(wornBefore ? "hidden" : "active"));
    ClickUntil(MainMenu(Content::MainMenuVipButtonName),
               [&] { return ProjectPrefsV2::Player::IsCrownEquiped() == wornBefore; });
    PumpFor(0.2);
    EXPECT_EQ(Text(label), L(wornBefore ? "active" : "hidden"));
}

TEST_F(MainMenuChainTest, TheAccountButtonLinksTheTokenOfTheLoginJustMade) {
    OpenHangar();
    const std::string label = MainMenu(Content::MainMenuBindLabelName);
    EXPECT_EQ(Text(label), L("not_binded"));
    // This is the account that the login will report. It has to be set before the tap, because the
    // same id is looked for in the profile afterwards.
    SocialLogin::Instance().SetUserId("social-user-7");
    ClickUntil(MainMenu(Content::MainMenuBindButtonName),
               [&] { return ProjectPrefsV2::Player::IsFbBinded(); });
    // The id is read from the database, so the link is known to be stored by the backend and not
    // only noted on the client.
    EXPECT_EQ(Query("SELECT social_id FROM profile WHERE id = $profile"), "social-user-7");
    EXPECT_EQ(SocialLogin::Instance().Logins().front(),
              (std::vector<std::string>{"public_profile", "email"}));

    // A cancelled and a failed login leave the earlier token in the SDK: nothing is sent for them.
    for (const auto outcome : {SocialLogin::LoginOutcome::Cancelled, SocialLogin::LoginOutcome::Failed}) {
        SocialLogin::Instance().SetNextLoginOutcome(outcome);
        // A login that was cancelled or failed changes nothing else that could be waited for, so
        // the growing list of attempts shows that the tap was handled.
        const std::size_t logins = SocialLogin::Instance().Logins().size();
        PumpFor(0.2);
        ClickUntil(MainMenu(Content::MainMenuBindButtonName),
                   [&] { return SocialLogin::Instance().Logins().size() > logins; });
        // The time lets the outcome be logged, and a request sent by mistake would have a chance
        // to run as well.
        PumpFor(0.5);
    }
    // Both outcomes are logged with the same line, so it appears twice, while the line for a
    // finished login stays at the one from the first tap.
    EXPECT_EQ(_log.Count(engine::LogLevel::Error, "[GlobalFbObject] User cancelled login."), 2);
    EXPECT_EQ(_log.Count(engine::LogLevel::Info, "[GlobalFbObject] FB is logged in."), 1);
    // One successful attempt and two unsuccessful ones make three, so no tap started more than one
    // login.
    EXPECT_EQ(SocialLogin::Instance().Logins().size(), 3u);
}

}  // namespace
