/*
 * Puts one bot through a timeline of dying and coming back to life, set directly on its hub's
 * IsDead, and checks when its object is removed. The cases are plain data. The one test body
 * advances the runtime to each change in turn, then looks at the object just before and, unless
 * the bot stays alive, just after the expected moment.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/battle/bots/OnBotCharacterDead.h"
#include "tests/game/battle/bots/BotTestFixture.h"

// A dead bot's object goes 3 s after its (last) death, unless it came back to life meanwhile.
namespace {

struct DeadChange {
    double at;  // seconds from the start
    bool dead;
};

struct DeadCase {
    const char* name;
    // Times must rise through a case, since the test advances by the difference to the previous
    // one.
    std::vector<DeadChange> changes;
    double presentUntil;  // still there at this time (seconds from the start)
    double goneAt;        // gone at this time; negative: never within 10 s
};

void PrintTo(const DeadCase& c, std::ostream* os) {
    *os << c.name;
}

const DeadCase Cases[] = {
    {"GoesThreeSecondsAfterItsDeath", {{1.0, true}}, 3.9, 4.1},
    {"ComingBackToLifeCancelsTheRemoval", {{1.0, true}, {2.0, false}}, 10.0, -1.0},
    {"ASecondDeathRestartsTheWait", {{1.0, true}, {2.0, false}, {3.0, true}}, 5.9, 6.1},
};

class OnBotCharacterDeadTest : public bot_testing::BotTest, public ::testing::WithParamInterface<DeadCase> {};

TEST_P(OnBotCharacterDeadTest, RemovesTheObjectAfterTheLastDeath) {
    const DeadCase& c = GetParam();
    Script::Bot::BotAi& bot = Dummy({}, Script::Enums::Team::A);
    ASSERT_NE(bot.GetGameObject().GetComponent<Script::Bot::OnBotCharacterDead>(), nullptr)
        << "every bot carries it";
    // Turns false once the object is destroyed, which a plain reference could not show.
    const engine::Ref<engine::GameObject> object(bot.GetGameObject());
    auto& hub = HubOf(bot);
    Frames(1);

    // The frame just run counts as 1/60 s, so the first advance is shortened by it and the times
    // stay measured from the start.
    double now = 1.0 / 60.0;
    for (const DeadChange& change : c.changes) {
        runtime.Advance(change.at - now);
        now = change.at;
        ASSERT_TRUE(object) << "gone before " << change.at << " s";
        hub.IsDead.SetValue(change.dead);
    }
    runtime.Advance(c.presentUntil - now);
    now = c.presentUntil;
    EXPECT_TRUE(object) << "gone before " << c.presentUntil << " s";
    if (c.goneAt < 0.0) {
        return;
    }
    runtime.Advance(c.goneAt - now);
    EXPECT_FALSE(object) << "still there at " << c.goneAt << " s";
}

INSTANTIATE_TEST_SUITE_P(Deaths, OnBotCharacterDeadTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<DeadCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
