/*
 * Checks which network calls a client sends for explosions and grenade throws. Enter connects both
 * sides and brings them into one room, and OwnBot creates a soldier through the realtime client.
 * The tests then clear the peer's log, act, run some frames and look up the received calls by
 * name. The log is cleared after the setup so that only calls from the tested action are counted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/ScriptedPeer.h"
#include "game/battle/character/CharacterGrenade.h"
#include "tests/game/battle/CombatTestFixture.h"

namespace {

using combat_testing::CombatTest;
using engine::realtime::RealtimeClient;
using engine::realtime::Value;

// This client and one scripted peer in a room; `localIsMaster` picks who made it.
class CombatOnlineTest : public CombatTest {
  protected:
    // The side that creates the room becomes its master, which the last assertion confirms. Frames
    // run between creating and joining so that the room is there when the second side asks for it.
    void Enter(bool localIsMaster) {
        auto& client = RealtimeClient::Instance();
        ASSERT_TRUE(client.ConnectUsingSettings());
        Frames();
        peer = &engine::realtime::RealtimeStandIn::Current().AddPeer("Remote");
        peer->Connect();
        if (localIsMaster) {
            ASSERT_TRUE(client.CreateRoom("Battle", {}));
            Frames();
            ASSERT_TRUE(peer->JoinRoom("Battle"));
        } else {
            ASSERT_TRUE(peer->CreateRoom("Battle", {}));
            Frames();
            ASSERT_TRUE(client.JoinRoom("Battle"));
        }
        Frames();
        ASSERT_EQ(client.IsMasterClient(), localIsMaster);
    }

    engine::GameObject& OwnBot(engine::Vector3 position) {
        engine::GameObject* bot = RealtimeClient::Instance().Instantiate(
            Script::Content::AiPlayerTemplate, position, engine::Quaternion::Identity());
        EXPECT_NE(bot, nullptr);
        bot->GetComponent<engine::AudioSource>()->SetClip(engine::AudioClip::Make("Hit", 0.2f));
        return *bot;
    }

    engine::realtime::ScriptedPeer* peer = nullptr;
};

TEST_F(CombatOnlineTest, TheMasterSendsExplosionDamageToAllAndAppliesNothingDirectly) {
    Enter(true);
    engine::GameObject& bot = OwnBot({0.f, 0.f, 0.f});
    Frames();
    peer->ClearReceived();

    ExplodeAt({0.f, 0.f, 5.f}).SetExplosionOwner(12, false);
    Frames(5);
    const auto calls = peer->CallsNamed("TakeDamage");
    ASSERT_EQ(calls.size(), 1u);
    // The blast is 5 units from the bot, which gives 400 damage; 12 and the last false are the
    // owner set on the explosion above.
    const std::vector<Value> expected{400, bot.GetTransform().Position(), false, true, false, 12, false};
    EXPECT_EQ(calls[0].call.args, expected);
    EXPECT_EQ(HitSounds(bot), 0) << "online, damage arrives only through the call";
}

TEST_F(CombatOnlineTest, AnotherClientsExplosionSendsNothing) {
    Enter(false);
    engine::GameObject& bot = OwnBot({0.f, 0.f, 0.f});
    Frames();
    peer->ClearReceived();

    // The same distance as in the master's test, where a call with 400 damage goes out; here the
    // peer made the room, so this client must stay silent.
    ExplodeAt({0.f, 0.f, 5.f});
    Frames(5);
    EXPECT_TRUE(peer->CallsNamed("TakeDamage").empty());
    EXPECT_EQ(HitSounds(bot), 0) << "the master's call brings the damage";
}

TEST_F(CombatOnlineTest, TheOwnerTellsTheCopiesOfSwingThrowAndCancel) {
    Enter(false);
    engine::GameObject& soldier = OwnBot({0.f, 0.f, 0.f});
    Frames();
    auto& grenade = *soldier.GetComponent<Script::Characters::CharacterGrenade>();
    peer->ClearReceived();

    ASSERT_TRUE(grenade.StartGrenadeSwing());
    grenade.CancelGrenade();
    ASSERT_TRUE(grenade.StartGrenadeSwing());
    grenade.StartGrenadeFly(false, Script::Enums::Team::A);
    Frames();
    // Two swings, one cancelled and one thrown: the single cancel shows that a throw does not send
    // one as well.
    EXPECT_EQ(peer->CallsNamed("OnSwingGrenade").size(), 2u);
    EXPECT_EQ(peer->CallsNamed("OnCancelGrenade").size(), 1u);
    EXPECT_EQ(peer->CallsNamed("OnLaunchGrenade").size(), 1u) << "sent with the throw, not after the delay";
}

}  // namespace
