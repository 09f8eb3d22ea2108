/*
 * Plays both roles of one client in a room and calls DecisionTick by hand in each. A scripted peer
 * creates the room and the local client joins it as a plain member, so five ticks must leave the
 * bot without target, contact or grenade count. The peer then leaves, the local client becomes
 * master, and a single tick on the same bot must produce all three.
 */
#include <gtest/gtest.h>

#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/flow/GameState.h"
#include "tests/game/battle/bots/BotTestFixture.h"

// In a room only the master client drives the bots; the others hold copies that the master steers.
namespace {

using engine::Vector3;
using Script::Bot::BotAi;
using Script::Enums::Team;

class BotOnlineTest : public bot_testing::BotTest {};

TEST_F(BotOnlineTest, OnlyTheRoomsMasterClientDecidesAndANewMasterTakesOver) {
    engine::realtime::ScriptedPeer& master = engine::realtime::RealtimeStandIn::Current().AddPeer("Master");
    master.Connect();
    ASSERT_TRUE(master.CreateRoom("Battle", {}));
    Frames();
    auto& client = engine::realtime::RealtimeClient::Instance();
    ASSERT_TRUE(client.ConnectUsingSettings());
    Frames();
    ASSERT_TRUE(client.JoinRoom("Battle"));
    Frames();
    ASSERT_TRUE(Script::Managers::GameState::IsOnlineBattle());
    ASSERT_FALSE(client.IsMasterClient());

    BotAi& bot = Bot({}, Vector3::Forward(), Team::A);
    BotAi& enemy = Dummy({0.f, 0.f, 10.f}, Team::B);
    Frames(3);
    for (int tick = 0; tick < 5; ++tick) {
        bot.DecisionTick();
    }
    EXPECT_EQ(bot.CurrentTarget(), nullptr) << "a copy's brain does nothing";
    EXPECT_FALSE(bot.InDirectContact());
    EXPECT_EQ(bot.TickBetweenGrenade(), 0);
    EXPECT_EQ(Shots(bot), 0);

    master.LeaveRoom();
    Frames(2);
    ASSERT_TRUE(client.IsMasterClient());
    bot.DecisionTick();
    EXPECT_EQ(bot.CurrentTargetHashCode(), HubOf(enemy).hashCode);
    EXPECT_TRUE(bot.InDirectContact());
    // The count is 1, not 6: the five ticks made as a plain member added nothing.
    EXPECT_EQ(bot.TickBetweenGrenade(), 1);
}

}  // namespace
