// The daily quests screen and the main menu's quests block against the real game-backend: cards, the
// countdown, pick-ups and the received window.

#include <string>

#include "backend/rules/Economy.h"
#include "game/hangar/UiScreenQuests.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using backend::rules::Economy;
using Script::Content::HangarQuestsPath;
using Script::Content::HangarReceivedPath;
using Script::Meta::QuestsProvider;

// Plays one battle, loads the quests it advanced, and then picks up rewards from the quests screen
// or the main menu block, checking the interface against the quest table and the balances. The
// battle has to come before the load, since the cards show the progress that was loaded. Both
// places number their entries from zero and close the gap after a pick-up, so an index names a
// position and not a fixed quest.
class QuestsScreenTest : public hangar_testing::HangarSceneTest {
  protected:
    // A battle that finishes the damage and frag quests (5000 damage, 15 frags) and counts one of five
    // fights; the quests are then loaded as the loader does.
    void SetUp() override {
        HangarSceneTest::SetUp();
        PlayBattle();
        AwaitDone(QuestsProvider::Instance().GetNewData());
        ASSERT_NE(QuestsProvider::Instance().QuestsCards, nullptr);
    }
    std::string Card(int i, const std::string& rest = "") const {
        // Without `rest` the path names the card itself and gets no trailing slash: Card(2) ends
        // in "Cards/Card2", Card(0, "Task") in "Cards/Card0/Task".
        return Path(HangarQuestsPath, "Cards/Card" + std::to_string(i) + (rest.empty() ? "" : "/" + rest));
    }
    std::string Row(int i, const std::string& rest = "") const {
        return MainMenu("QuestsBlock/Rows/Quest" + std::to_string(i) + (rest.empty() ? "" : "/" + rest));
    }
    std::string Picked() const {
        // The types of the picked quests are joined by commas, so "2" means that exactly one
        // quest, of type 2, is picked. With none picked the tests expect an empty string.
        return Query("SELECT group_concat(type) FROM quest WHERE profile_id = $profile AND picked");
    }
    engine::Color32 ButtonColour(int i) const {
        return engine::Color32::FromColor(_ui.Get<engine::ui::Image>(Card(i, "ButtonPickUp")).GetColor());
    }
};

TEST_F(QuestsScreenTest, CardsShowProgressAndOnlyAFinishedQuestIsPickedUp) {
    OpenHangar();
    Click(MainMenu("ButtonQuests"));
    ASSERT_TRUE(Shown(HangarQuestsPath));
    EXPECT_FALSE(Shown(Path(HangarQuestsPath, "Cards/Card"))) << "the template stays hidden";
    EXPECT_EQ(Text(Card(0, "Progress")), "5000 / 5000");
    EXPECT_EQ(Text(Card(0, "Task")), L("deal_damage"));
    EXPECT_EQ(_ui.SpriteName(Card(0, "Icon")), "Quest_Damage");
    EXPECT_EQ(Text(Card(1, "Reward")), std::to_string(Economy::DailyQuests[1].reward));
    EXPECT_EQ(Text(Card(2, "Progress")), "1 / 5");
    // One fight of five fills 1 / 5 = 0.2 of the bar.
    EXPECT_FLOAT_EQ(_ui.Fill(Card(2, "ProgressBar")), 0.2f);
    EXPECT_EQ(ButtonColour(0), engine::Color32(255, 255, 255, 255));
    // Grey marks a quest that cannot be picked up yet; the finished one above has a white button.
    EXPECT_EQ(ButtonColour(2), engine::Color32(150, 150, 150, 255));
    EXPECT_EQ(Text(Card(0, "ButtonPickUp/Text")), L("receive"));
    ASSERT_TRUE(PumpUntil([&] { return Shown(Path(HangarQuestsPath, "LabelTimer")); }));
    // rfind with position 0 matches only at the start of the text, so the prefix is checked and
    // the running time after it is left open.
    EXPECT_EQ(Text(Path(HangarQuestsPath, "LabelTimer")).rfind(L("quest_refresh_timer") + " ", 0), 0u);

    // The unfinished quest's button does nothing.
    Click(Card(2, "ButtonPickUp"));
    // Time passes so that a pick-up started by the click would reach the table before it is read.
    PumpFor(0.5);
    EXPECT_EQ(Picked(), "");

    const int32_t soft = ServerBalances()[0];
    ClickUntil(Card(0, "ButtonPickUp"), [&] { return Picked() == "1"; });
    // The cards move up after the pick-up: the frag quest, until now card 1, takes position 0.
    ASSERT_TRUE(PumpUntil([&] { return Text(Card(0, "Task")) == L("defeat_enemies"); }));
    // The last card may be either removed or hidden; Exists comes first so that Shown is asked
    // only about a card that is there.
    EXPECT_FALSE(_ui.Exists(Card(2)) && Shown(Card(2))) << "the picked quest left the cards";
    EXPECT_EQ(ServerBalances()[0], soft + Economy::DailyQuests[0].reward);
    ASSERT_TRUE(PumpUntil([&] { return MirrorState() == ServerState(); }));
}

TEST_F(QuestsScreenTest, TheMainMenuCollectsAFinishedQuestIntoTheReceivedWindow) {
    OpenHangar();
    EXPECT_EQ(Text(MainMenu("QuestsBlock/Header")), L("contracts"));
    EXPECT_EQ(Text(Row(0, "Name")), L("deal_damage"));
    EXPECT_EQ(Text(Row(2, "Progress")), "1 / 5");
    EXPECT_TRUE(Shown(Row(1, "Collect")));
    EXPECT_FALSE(Shown(Row(2, "Collect")));
    EXPECT_TRUE(Shown(Row(0, "Collect")));

    // Row 1 holds the frag quest, which is type 2 in the table and entry 1 of DailyQuests, hence
    // the different numbers below.
    ClickUntil(Row(1, "Collect"), [&] { return Shown(HangarReceivedPath); });
    EXPECT_EQ(Picked(), "2");
    EXPECT_EQ(Text(Path(HangarReceivedPath, "Count")),
              " x " + std::to_string(Economy::DailyQuests[1].reward));
    EXPECT_EQ(Text(Path(HangarReceivedPath, "Description")), L("quest_reward_received"));
    EXPECT_EQ(_ui.SpriteName(Path(HangarReceivedPath, "Image")), "RewardCoins");
    EXPECT_EQ(Text(Path(HangarReceivedPath, "ButtonOk/Text")), L("continue"));

    Click(Path(HangarReceivedPath, "ButtonOk"));
    EXPECT_FALSE(Shown(HangarReceivedPath));
    EXPECT_TRUE(InMainMenu());
    // The block shows the refreshed quests: the collected one is gone.
    EXPECT_EQ(Text(Row(1, "Name")), L("fight_battles"));
    // Two quests remain, in rows 0 and 1, so the third row has to be gone or hidden.
    EXPECT_FALSE(_ui.Exists(Row(2)) && Shown(Row(2)));
}

}  // namespace
