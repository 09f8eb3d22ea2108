// The leaderboard screen's two tabs against the real game-backend, and its rows on their own.

#include <string>

#include "engine/core/GameObject.h"
#include "game/hangar/LeaderBoardPlayer.h"
#include "game/hangar/UiScreenLeaderBoard.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using Script::Content::HangarLeaderBoardPath;
using Script::Ui::Screens::HangarUiScreens::UiScreenLeaderBoard;
using Script::Utils::ProjectPrefsV2;

class LeaderBoardScreenTest : public hangar_testing::HangarSceneTest {
  protected:
    // Rows count from 0 while places count from 1, so row 0 holds place 1.
    std::string Row(int i, const char* column) const {
        return Text(Path(HangarLeaderBoardPath, "Players/Player" + std::to_string(i) + "/" + column));
    }
    // Gives the text component itself, because the rich text flag can't be seen from the plain
    // string.
    engine::ui::Text& Label(const std::string& path) { return _ui.Get<engine::ui::Text>(path); }
};

TEST_F(LeaderBoardScreenTest, BothTabsShowThePlayersOwnRowHighlighted) {
    // The battle comes first so that the board has an entry: its 5000 damage and 15 frags are the
    // results expected on the two tabs.
    PlayBattle();
    OpenHangar();
    Click(MainMenu("ButtonLeaderBoard"));
    ASSERT_TRUE(Shown(HangarLeaderBoardPath));
    EXPECT_EQ(Text(Path(HangarLeaderBoardPath, "WindowHeader")), L("leaderboards") + " - " + L("damage"));
    // The header is there at once, but the rows are filled by the backend's answer and have to be
    // waited for.
    ASSERT_TRUE(PumpUntil([&] { return !Row(0, "Place").empty(); }));
    EXPECT_EQ(Row(0, "Place"), "1");
    EXPECT_EQ(Row(0, "Nickname"), ProjectPrefsV2::Player::Name());
    EXPECT_EQ(Row(0, "Result"), "5000");
    EXPECT_FALSE(Row(0, "Level").empty());
    // The background's alpha is the highlight: 0.6 on the player's own row, and 0 on a row that
    // has no player.
    EXPECT_FLOAT_EQ(_ui.Get<engine::ui::Image>(Path(HangarLeaderBoardPath, "Players/Player0")).GetColor().a,
                    0.6f);
    EXPECT_EQ(Row(1, "Place"), "") << "one player on the board";
    EXPECT_FLOAT_EQ(_ui.Get<engine::ui::Image>(Path(HangarLeaderBoardPath, "Players/Player1")).GetColor().a,
                    0.f);
    // The open tab shows Look, and ActiveLook belongs to the tab that can still be tapped. After
    // the switch to frags the two change places.
    EXPECT_TRUE(Shown(Path(HangarLeaderBoardPath, "ButtonDamage/Look")));
    EXPECT_FALSE(Shown(Path(HangarLeaderBoardPath, "ButtonDamage/ActiveLook")));
    EXPECT_EQ(Text(Path(HangarLeaderBoardPath, "LastWeek/Header")), L("last_winners"));

    Click(Path(HangarLeaderBoardPath, "ButtonFrags"));
    EXPECT_EQ(Text(Path(HangarLeaderBoardPath, "WindowHeader")), L("leaderboards") + " - " + L("frags"));
    // Waiting for a filled row would not do here, since the damage rows may still be standing. The
    // value 15 shows that the new answer has arrived.
    ASSERT_TRUE(PumpUntil([&] { return Row(0, "Result") == "15"; }));
    EXPECT_EQ(Row(0, "Nickname"), ProjectPrefsV2::Player::Name());
    EXPECT_TRUE(Shown(Path(HangarLeaderBoardPath, "ButtonDamage/ActiveLook")));
    EXPECT_FALSE(Shown(Path(HangarLeaderBoardPath, "ButtonFrags/ActiveLook")));
}

// Names come from other players: a label shows them as they are, never as markup.
TEST_F(LeaderBoardScreenTest, NamesAreShownAsPlainText) {
    OpenHangar();
    auto& screen = *Script::Ui::Screens::UiSystem::Instance()->GetScreen<UiScreenLeaderBoard>();
    // The row is filled directly, without the backend, so the test can choose a name that contains
    // markup.
    screen.players.front()->ShowPlayer("2", "<color=#ff0000>RED</color>", "10", "3", false);
    Script::Profile::LeaderBoardItemLeaders leaders{"<b>GOLD</b>", "SILVER", "BRONZE"};
    screen.FillLastWeekWinners(leaders);
    EXPECT_EQ(Row(0, "Nickname"), "<color=#ff0000>RED</color>");
    // The unchanged string alone proves little, because the tags are part of the text either way.
    // The flag decides whether they are drawn as letters or taken as a colour.
    EXPECT_FALSE(Label(Path(HangarLeaderBoardPath, "Players/Player0/Nickname")).SupportRichText());
    EXPECT_EQ(Text(Path(HangarLeaderBoardPath, "LastWeek/Gold")), "1: <b>GOLD</b>");
    EXPECT_FALSE(Label(Path(HangarLeaderBoardPath, "LastWeek/Gold")).SupportRichText());

    // Without any winners the three places must fall back to dots, and the names filled in just
    // before must not remain.
    screen.FillLastWeekWinners(std::nullopt);
    for (const char* place : {"Gold", "Silver", "Bronze"}) {
        EXPECT_EQ(Text(Path(HangarLeaderBoardPath, std::string("LastWeek/") + place)), "...");
    }
    // Place 0 means no place and gives dots, while a real place such as 12 is written as its
    // number.
    EXPECT_EQ(UiScreenLeaderBoard::PlaceConverter(0), "...");
    EXPECT_EQ(UiScreenLeaderBoard::PlaceConverter(12), "12");
}

}  // namespace
