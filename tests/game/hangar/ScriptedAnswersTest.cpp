// The leaderboard and rate-us windows with answers the real backend does not give on demand: more
// positions than rows, no boards at all, a refused rate-us.

#include <string>

#include "engine/core/Application.h"
#include "game/hangar/UiScreenLeaderBoard.h"
#include "game/hangar/UiSystem.h"
#include "tests/game/hangar/ScriptedHangarTest.h"

namespace {

using backend_testing::Envelope;
using backend_testing::FailedEnvelope;
using Script::Content::HangarLeaderBoardPath;
using Script::Content::HangarRateUsPath;
using Script::Ui::Screens::UiScreens;
using Script::Ui::Screens::UiSystem;
using test_support::FaultServer;

// Opens the leaderboard and rate-us windows on answers scripted beforehand and checks what they
// display. Each answer is scripted before the window opens or its button is pressed, so that the
// request finds it ready. Waits are tied to visible text or to the number of requests received,
// and a fixed pause follows where the test has to show that nothing changes.
class ScriptedAnswersTest : public hangar_testing::ScriptedHangarTest {
  protected:
    std::string Row(int i, const char* column) const {
        return _ui.Text(std::string(HangarLeaderBoardPath) + "/Players/Player" + std::to_string(i) + "/" +
                        column);
    }
    std::string At(const char* screen, const std::string& rest) const {
        return std::string(screen) + "/" + rest;
    }
};

TEST_F(ScriptedAnswersTest, TwelvePositionsOnTenRowsShowTheFirstTen) {
    std::string positions;
    // Places count from zero and values fall from 100, so the entry at place 9 is "P9" with 91,
    // and places 10 and 11 have no row to go to.
    for (int place = 0; place < 12; ++place) {
        // A comma goes before every entry but the first, which keeps the array valid JSON. The
        // value and the level are sent as strings, the place as a number.
        positions += std::string(positions.empty() ? "" : ",") + R"({"place":)" + std::to_string(place) +
                     R"(,"playerName":"P)" + std::to_string(place) + R"(","value":")" +
                     std::to_string(100 - place) + R"(","isCurrentPlayer":false,"playerLevel":"2"})";
    }
    _server.Script(
        "/api/leaderboard",
        FaultServer::Answer::Json(Envelope(R"({"items":[{"title":"d","type":2,"positions":[)" + positions +
                                           R"(],"leaders":{"gold":"G","silver":"S","bronze":"B"}}]})")));
    UiSystem::Instance()->ChangeState(UiScreens::LeaderBoard);
    // The tenth row is the last one that gets filled, so text in it shows that the answer has
    // reached the list.
    ASSERT_TRUE(PumpUntil([&] { return !Row(9, "Place").empty(); }));
    // Place 0 is displayed as dots instead of a number.
    EXPECT_EQ(Row(0, "Place"), "...");
    EXPECT_EQ(Row(9, "Nickname"), "P9");
    EXPECT_EQ(Row(9, "Result"), "91");
    EXPECT_FALSE(_ui.Exists(At(HangarLeaderBoardPath, "Players/Player10")));
    EXPECT_EQ(_ui.Text(At(HangarLeaderBoardPath, "LastWeek/Silver")), "2: S");
}

// No board of the tab's kind: empty rows, "..." winners, and the tab looks stay as they were.
TEST_F(ScriptedAnswersTest, WithoutABoardTheRowsStayEmptyAndTheTabsUnchanged) {
    _server.Script("/api/leaderboard", FaultServer::Answer::Json(Envelope(R"({"items":[]})")));
    UiSystem::Instance()->ChangeState(UiScreens::LeaderBoard);
    // Empty rows could also mean that no answer has come yet; the dots for the winner are the sign
    // the test waits for.
    ASSERT_TRUE(PumpUntil([&] { return _ui.Text(At(HangarLeaderBoardPath, "LastWeek/Gold")) == "..."; }));
    // The looks are read before the click and compared afterwards, so the test requires only that
    // they do not change, whatever they were at first.
    const bool damageLook = _ui.IsActive(At(HangarLeaderBoardPath, "ButtonDamage/Look"));
    const bool fragsActiveLook = _ui.IsActive(At(HangarLeaderBoardPath, "ButtonFrags/ActiveLook"));
    _ui.Click(At(HangarLeaderBoardPath, "ButtonFrags"));
    PumpFor(0.5);
    // The header still follows the pressed tab, although there is no board to show for it.
    EXPECT_EQ(_ui.Text(At(HangarLeaderBoardPath, "WindowHeader")), L("leaderboards") + " - " + L("frags"));
    EXPECT_EQ(Row(0, "Place"), "");
    EXPECT_EQ(_ui.Text(At(HangarLeaderBoardPath, "LastWeek/Bronze")), "...");
    EXPECT_EQ(_ui.IsActive(At(HangarLeaderBoardPath, "ButtonDamage/Look")), damageLook);
    EXPECT_EQ(_ui.IsActive(At(HangarLeaderBoardPath, "ButtonFrags/ActiveLook")), fragsActiveLook);
}

TEST_F(ScriptedAnswersTest, ARefusedRatingLeavesTheWindowAsItWas) {
    _server.Script("/api/in-ap-purchase/rate-us",
                   FaultServer::Answer::Json(FailedEnvelope(500, "down", "later")));
    UiSystem::Instance()->ChangeState(UiScreens::RateUs);
    // The count is taken before the click and compared later, so addresses opened earlier do not
    // matter.
    const std::size_t opened = engine::Application::OpenedUrls().size();
    _ui.Click(At(HangarRateUsPath, "ButtonRate"));
    ASSERT_TRUE(PumpUntil([&] { return _server.CountTo("/api/in-ap-purchase/rate-us") == 1; }));
    // The request count shows only that the server was asked. These two seconds let the refusal
    // arrive and be handled before the window is checked.
    PumpFor(2.0);
    EXPECT_TRUE(_ui.IsActive(At(HangarRateUsPath, "ButtonRate")));
    EXPECT_EQ(_ui.Text(At(HangarRateUsPath, "Message1")), L("please_rate_us"));
    EXPECT_EQ(engine::Application::OpenedUrls().size(), opened);

    // A second press tries again.
    _ui.Click(At(HangarRateUsPath, "ButtonRate"));
    // A second request can arrive only if the refused one left the button working.
    ASSERT_TRUE(PumpUntil([&] { return _server.CountTo("/api/in-ap-purchase/rate-us") == 2; }));
}

}  // namespace
