// Talents bought and reset through the talents screen against the real game-backend.

#include <string>

#include "backend/rules/Economy.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using backend::rules::Economy;
using Script::Content::HangarTalentsPath;
using Script::Utils::ProjectPrefsV2;

class TalentsScreenTest : public hangar_testing::HangarSceneTest {
  protected:
    std::string ServerTalents() const {
        return Query(
            "SELECT talent_grenade || ' ' || talent_coin || ' ' || talent_aid FROM profile_character "
            "WHERE id = $character");
    }
    // The markers shown in a row, as "1100".
    std::string Markers(const char* row) const {
        std::string shown;
        for (int i = 0; i < 4; ++i) {
            shown +=
                Shown(Path(HangarTalentsPath, std::string(row) + "/Marker" + std::to_string(i))) ? "1" : "0";
        }
        return shown;
    }
    std::string Points() const { return Text(Path(HangarTalentsPath, "PointCounter")); }
};

TEST_F(TalentsScreenTest, AButtonBuysItsLevelAndTheRowRedraws) {
    OpenHangar();
    Click(MainMenu("ButtonTalents"));
    ASSERT_TRUE(Shown(HangarTalentsPath));
    EXPECT_EQ(Points(), L("points") + ": 20");
    EXPECT_EQ(Text(Path(HangarTalentsPath, "ButtonReset/Text")), "1500 " + L("reset"));
    EXPECT_EQ(Markers("Coin"), "0000");

    ClickUntil(Path(HangarTalentsPath, "Coin/Buy0"), [&] { return ServerTalents() == "1 2 1"; });
    ASSERT_TRUE(PumpUntil([&] { return Markers("Coin") == "1000"; }));
    EXPECT_EQ(Points(), L("points") + ": 19");
    EXPECT_EQ(EventCount("BuyCoinTalent"), 1);

    ClickUntil(Path(HangarTalentsPath, "Grenade/Buy0"), [&] { return ServerTalents() == "2 2 1"; });
    ClickUntil(Path(HangarTalentsPath, "Grenade/Buy1"), [&] { return ServerTalents() == "3 2 1"; });
    ASSERT_TRUE(PumpUntil([&] { return Markers("Grenade") == "1100"; }));
    EXPECT_EQ(ServerBalances()[1], 17);
    EXPECT_EQ(MirrorState(), ServerState());
}

// Button 2 of a talent at level 1 asks for level 4; the backend decides (it sells the next level only).
TEST_F(TalentsScreenTest, ALevelOutOfOrderIsAskedAndTheBackendsAnswerStands) {
    OpenHangar();
    Click(MainMenu("ButtonTalents"));
    Click(Path(HangarTalentsPath, "Health/Buy2"));
    // The refusal is reported to the server, so the request reached it.
    ASSERT_TRUE(PumpUntil([&] {
        return Query("SELECT count(*) FROM error_report WHERE uri = '/api/character/talents/buy'") == "1";
    }));
    EXPECT_EQ(ServerTalents(), "1 1 1");
    EXPECT_EQ(Markers("Health"), "0000");
    EXPECT_EQ(Points(), L("points") + ": 20");
    EXPECT_EQ(EventCount("BuyHealthTalent"), 0);
}

TEST_F(TalentsScreenTest, TheResetNeedsFifteenHundredAndReturnsThePoints) {
    OpenHangar();
    Click(MainMenu("ButtonTalents"));
    ClickUntil(Path(HangarTalentsPath, "Health/Buy0"), [&] { return ServerTalents() == "1 1 2"; });
    ASSERT_TRUE(PumpUntil([&] { return Markers("Health") == "1000"; }));

    // Below the price the button only redraws.
    const int32_t soft = ProjectPrefsV2::Wallet::SoftCurrency();
    ProjectPrefsV2::Wallet::SetSoftCurrency(Economy::TalentResetPrice - 1);
    Click(Path(HangarTalentsPath, "ButtonReset"));
    PumpFor(1.0);
    EXPECT_EQ(ServerTalents(), "1 1 2");
    EXPECT_EQ(Markers("Health"), "1000");

    ProjectPrefsV2::Wallet::SetSoftCurrency(soft);
    ClickUntil(Path(HangarTalentsPath, "ButtonReset"), [&] { return ServerTalents() == "1 1 1"; });
    ASSERT_TRUE(PumpUntil([&] { return Markers("Health") == "0000"; }));
    EXPECT_EQ(Points(), L("points") + ": 20");
    EXPECT_EQ(ServerBalances()[0], soft - Economy::TalentResetPrice);
    EXPECT_EQ(MirrorState(), ServerState());
}

// The hangar goes while a purchase is on its way: the purchase is made, but nothing of the screen runs
// after the answer (no redraw of a destroyed screen, no event).
TEST_F(TalentsScreenTest, AnAnswerAfterTheHangarWentRunsNothingOfTheScreen) {
    OpenHangar();
    Click(MainMenu("ButtonTalents"));
    // A scene load completes at the end of the next frame, after that frame's answers were handed out:
    // the server holds its answer until the hangar is surely gone.
    _backend.Pause();
    Click(Path(HangarTalentsPath, "Coin/Buy0"));
    engine::SceneRegistry::Register("Elsewhere", [] {});
    _runtime.LoadScene("Elsewhere");
    ASSERT_EQ(Script::Ui::Screens::UiSystem::Instance(), nullptr) << "the hangar went before the answer";
    ASSERT_EQ(ServerTalents(), "1 1 1") << "the purchase is still on its way";
    _backend.Resume();
    ASSERT_TRUE(PumpUntil([&] { return ServerTalents() == "1 2 1"; }));
    PumpFor(1.0);
    EXPECT_EQ(EventCount("BuyCoinTalent"), 0);
    EXPECT_EQ(Script::Ui::Screens::UiSystem::Instance(), nullptr);
}

}  // namespace
