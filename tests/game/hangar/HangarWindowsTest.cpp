// The level-up, offer, rate-us and received windows.

#include <string>
#include <vector>

#include "backend/rules/Economy.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/foundation/ProjectConstants.h"
#include "game/hangar/UiScreenOffer.h"
#include "game/hangar/UiScreenReceived.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using backend::rules::Economy;
using Script::Content::HangarLevelUpPath;
using Script::Content::HangarOfferPath;
using Script::Content::HangarRateUsPath;
using Script::Content::HangarReceivedPath;
using Script::Ui::Screens::UiScreens;
using Script::Ui::Screens::UiSystem;
using Script::Ui::Screens::HangarUiScreens::UiScreenOffer;
using Script::Ui::Screens::HangarUiScreens::UiScreenReceived;
using Script::Utils::ProjectPrefs;
using Script::Utils::ProjectPrefsV2;

class HangarWindowsTest : public hangar_testing::HangarSceneTest {
  protected:
    // Goes straight to a screen without the main menu's window chain. OpenHangar must have run,
    // because the UI system is used without a null check.
    static void Open(UiScreens state) { UiSystem::Instance()->ChangeState(state); }
};

// The counts lie on both sides of the edges: 10 battles are due for the soft offer and 11 are not,
// 22 are due for the hard one and 23 are not. At 78 both are due at once, and the window test
// below shows which of them wins.
TEST(OfferScheduleTest, TheSoftOfferComesFirstAndEachScheduleAtItsBattleCounts) {
    struct Case {
        int battles;
        bool soft;
        bool hard;
    };
    const Case cases[] = {{0, false, false}, {4, false, false},  {5, true, false},   {9, true, false},
                          {10, true, false}, {11, false, false}, {19, false, false}, {20, false, true},
                          {21, false, true}, {22, false, true},  {23, false, false}, {25, true, false},
                          {26, true, false}, {38, false, true},  {39, false, true},  {50, true, false},
                          {52, true, false}, {75, true, false},  {76, false, true},  {78, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battles);
        EXPECT_EQ(UiScreenOffer::IsSoftCurrencyOfferDue(c.battles), c.soft);
        EXPECT_EQ(UiScreenOffer::IsHardCurrencyOfferDue(c.battles), c.hard);
    }
}

TEST_F(HangarWindowsTest, TheLevelUpWindowMarksTheLevelAnnounced) {
    OpenHangar();
    // This must follow OpenHangar, which marks the current level as announced and would overwrite
    // the 4. The signed-in player has level 5, so one level is left to announce.
    ProjectPrefsV2::Player::SetNotifiedLevel(4);
    Open(UiScreens::LevelUp);
    EXPECT_TRUE(Shown(HangarLevelUpPath));
    EXPECT_EQ(Text(Path(HangarLevelUpPath, "Header")), L("level_up"));
    EXPECT_EQ(Text(Path(HangarLevelUpPath, "ButtonContinue/Text")), L("continue"));
    EXPECT_EQ(ProjectPrefsV2::Player::NotifiedLevel(), ProjectPrefsV2::Player::Level());
    // The window is shown once and must report the level once, so an extra event would point to a
    // second show.
    EXPECT_EQ(EventCount("LevelUp"), 1);
    Click(Path(HangarLevelUpPath, "ButtonContinue"));
    EXPECT_TRUE(InMainMenu());
}

// The cases run in one scene and the window isn't closed between them, so each opening must also
// hide the panel left by the case before. At 78 battles both offers are due, but only the coin
// panel may appear.
TEST_F(HangarWindowsTest, TheOfferShowsOnePanelOncePerBattleCount) {
    OpenHangar();
    struct Case {
        int battles;
        bool soft;
        bool hard;
        const char* event;
    };
    for (const Case& c :
         {Case{5, true, false, "ShowOfferCoins"}, Case{21, false, true, "ShowOfferTalentPoints"},
          Case{78, true, false, "ShowOfferCoins"}}) {
        SCOPED_TRACE(c.battles);
        ProjectPrefsV2::Player::SetTotalBattles(c.battles);
        ASSERT_TRUE(UiScreenOffer::NeedShowAnyOffer());
        // The coin event is sent for the first and the third case, so each case compares with the
        // count just before it and not with a fixed total.
        const int events = EventCount(c.event);
        Open(UiScreens::Offer);
        EXPECT_EQ(Shown(Path(HangarOfferPath, "SoftCurrencyOffer")), c.soft);
        EXPECT_EQ(Shown(Path(HangarOfferPath, "HardCurrencyOffer")), c.hard);
        EXPECT_EQ(EventCount(c.event), events + 1);
        // The label is read in all three cases, so it must be filled in even at 21 battles, when
        // its panel is hidden.
        EXPECT_EQ(Text(Path(HangarOfferPath, "SoftCurrencyOffer/Buy_game_currency_silver_100k_offer/Text")),
                  L("receive"));
        // The window stores the battle count at which it was shown. That stored number is what
        // stops a second offer until another battle has been played.
        EXPECT_EQ(ProjectPrefs::PlayerHaveOfferAtBattles(), c.battles);
        EXPECT_FALSE(UiScreenOffer::NeedShowAnyOffer()) << "this battle count had its offer";
    }
}

TEST_F(HangarWindowsTest, RatingGrantsTheRewardThenOpensTheStorePageASecondLater) {
    OpenHangar();
    Open(UiScreens::RateUs);
    EXPECT_EQ(Text(Path(HangarRateUsPath, "Message")), L("having_fun"));
    EXPECT_EQ(Text(Path(HangarRateUsPath, "Message1")), L("please_rate_us"));
    EXPECT_EQ(Text(Path(HangarRateUsPath, "ButtonRate/Text")), L("rate"));
    // The version is recorded as soon as the window opens, before the button is pressed, so a
    // player who closes it without rating counts as asked too.
    EXPECT_EQ(ProjectPrefs::RatedVersion(), engine::Application::Version());
    // The list of opened pages may already hold entries, so the test looks for growth and not for
    // a fixed size.
    const std::size_t opened = engine::Application::OpenedUrls().size();

    // The button disappears once the reward has been granted, which makes it the signal that the
    // backend has answered.
    ClickUntil(Path(HangarRateUsPath, "ButtonRate"),
               [&] { return !Shown(Path(HangarRateUsPath, "ButtonRate")); });
    const double granted = _runtime->Now();
    EXPECT_EQ(Text(Path(HangarRateUsPath, "Message1")),
              L("received") + " " + std::to_string(Economy::RateUsReward) + " " + L("coins"));
    // The claim is read from the database itself, so the reward is known to be booked once and not
    // merely shown.
    EXPECT_EQ(Query("SELECT count(*) FROM reward_claim WHERE profile_id = $profile AND kind = 'rate_us'"),
              "1");
    EXPECT_EQ(engine::Application::OpenedUrls().size(), opened) << "not before the second is over";

    ASSERT_TRUE(PumpUntil([&] { return engine::Application::OpenedUrls().size() > opened; }));
    // The start time is read only after the polling has noticed the hidden button, a little later
    // than the wait began. The measured gap can thus fall just short of a second, hence 0.95.
    EXPECT_GE(_runtime->Now() - granted, 0.95);
    EXPECT_EQ(engine::Application::OpenedUrls().back(), Script::Utils::ProjectConstants::GetStoreLink());
    EXPECT_EQ(EventCount("ClickRateUs"), 1);
}

TEST_F(HangarWindowsTest, TheStorePageWaitEndsWithTheWindow) {
    OpenHangar();
    Open(UiScreens::RateUs);
    const std::size_t opened = engine::Application::OpenedUrls().size();
    ClickUntil(Path(HangarRateUsPath, "ButtonRate"),
               [&] { return !Shown(Path(HangarRateUsPath, "ButtonRate")); });
    // An empty scene is enough here: loading it takes the hangar away, and the window with it,
    // while the one-second wait is still running.
    engine::SceneRegistry::Register("Elsewhere", [] {});
    _runtime.LoadScene("Elsewhere");
    // Two seconds are twice the wait, so a page opened in spite of the closed window would have
    // shown up by now.
    PumpFor(2.0);
    EXPECT_EQ(engine::Application::OpenedUrls().size(), opened);
    EXPECT_EQ(EventCount("ClickRateUs"), 0);
}

TEST_F(HangarWindowsTest, TheReceivedWindowShowsCoinsOrPointsAndKeepsItsLookForNeither) {
    OpenHangar();
    auto& received = *UiSystem::Instance()->GetScreen<UiScreenReceived>();
    int closed = 0;
    // The arguments after the callback are coins and then talent points, so 0 and 3 give the
    // talent picture with " x 3".
    received.ShowReceived([&] { ++closed; }, 0, 3);
    EXPECT_TRUE(Shown(HangarReceivedPath)) << "it shows itself";
    EXPECT_EQ(_ui.SpriteName(Path(HangarReceivedPath, "Image")), "DailyReward_Talent");
    EXPECT_EQ(Text(Path(HangarReceivedPath, "Count")), " x 3");

    // With both amounts at zero there is nothing to choose a picture by, so the image and count of
    // the previous call must remain.
    received.ShowReceived([&] { ++closed; }, 0, 0);
    EXPECT_EQ(_ui.SpriteName(Path(HangarReceivedPath, "Image")), "DailyReward_Talent");
    EXPECT_EQ(Text(Path(HangarReceivedPath, "Count")), " x 3");
    Click(Path(HangarReceivedPath, "ButtonOk"));
    // Both calls passed a callback that raises the counter, but a single tap brings it to 1, so
    // the callbacks don't pile up.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Shown(HangarReceivedPath));

    // Both last gains are set, and the window must show the 120 coins and not the 2 points: coins
    // come first when there are both.
    ProjectPrefsV2::Wallet::SetSoftCurrencyLastDelta(120);
    ProjectPrefsV2::Wallet::SetTalentPointsLastDelta(2);
    ProjectPrefsV2::Quests::SetDailyRewardLevel(4);
    received.ShowDailyGift({});
    EXPECT_EQ(_ui.SpriteName(Path(HangarReceivedPath, "Image")), "RewardCoins");
    EXPECT_EQ(Text(Path(HangarReceivedPath, "Count")), " x 120");
    EXPECT_EQ(Text(Path(HangarReceivedPath, "Description")),
              L("daily_prize_received") + ".\r\n4 " + L("days_in_game_row"));
    // The gains are still those set above. Only the description differs between the two kinds of
    // reward.
    received.ShowLeaderBoardReward({});
    EXPECT_EQ(Text(Path(HangarReceivedPath, "Description")), L("reward_for_win_in_top"));
}

}  // namespace
