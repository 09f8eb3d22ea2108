/*
 * Runs the game's client against a separate server process and checks whose damage call takes
 * effect on a copied soldier. The local client creates the room, then two test clients join it
 * over connections of their own. One of them, Bob, spawns and configures a soldier; Eve then sends
 * a hit in his name, and after that Bob sends the same hit himself. Since answers arrive whenever
 * the process sends them, each step waits for a visible condition before the next begins.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/realtime/net/EnetTransport.h"
#include "engine/testing/LogCapture.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "tests/engine/realtime/net/NetTestClient.h"
#include "tests/engine/realtime/net/StepUntil.h"
#include "tests/game/battle/RemoteCallsTestFixture.h"
#include "tests/support/RealtimeProcess.h"

namespace {

using namespace std::chrono_literals;
using engine::realtime::InstantiateMessage;
using engine::realtime::RealtimeClient;
using engine::realtime::RemoteCallMessage;
using engine::realtime::RoomEnvelope;
using engine::realtime::RpcTarget;
using engine::realtime::SendRoomMessageOperation;
using engine::realtime::Value;
using engine::realtime::ViewIdsPerActor;
using remote_calls_testing::ConfigArgs;
using Script::Enums::Team;

// The game's client on its networked transport against a real game-realtime process, in a room with
// two more players on connections of their own.
class RemoteCallsOverServerTest : public combat_testing::CombatTest {
  protected:
    // The order matters: the server must be running before its address is read, and the factory
    // must be set before the client connects. The lambda copies the endpoint because it is called
    // after this constructor has returned.
    RemoteCallsOverServerTest() {
        _server.Start();
        const auto endpoint = *engine::realtime::net::RealtimeEndpoint::Parse(_server.Address());
        RealtimeClient::SetTransportFactory(
            [endpoint] { return std::make_unique<engine::realtime::net::EnetTransport>(endpoint); });
    }
    // The factory is set through a static function and would outlive the fixture, so it is cleared
    // to keep later tests off this server.
    ~RemoteCallsOverServerTest() override { RealtimeClient::SetTransportFactory(nullptr); }

    // Steps the runtime until the condition holds and reports whether it did, so callers wrap it
    // in ASSERT_TRUE. A fixed number of frames would depend on how fast the process answers.
    bool StepUntil(const std::function<bool()>& done) { return net_tests::StepUntil(runtime, done); }

    test_support::RealtimeProcess _server;
    soldier_testing::ScopedBattle _battle{Script::Enums::MatchMode::TeamMatch, Team::A};
};

TEST_F(RemoteCallsOverServerTest, AForgedTakeDamageBetweenTwoClientsChangesNothing) {
    RealtimeClient& client = RealtimeClient::Instance();
    client.SetNickName("local");
    client.SetGameVersion("1");  // the version the test players connect with
    ASSERT_TRUE(client.ConnectUsingSettings({"app", "1.0", "eu"}));
    ASSERT_TRUE(StepUntil([&] { return client.IsConnectedAndReady(); }));
    ASSERT_TRUE(client.CreateRoom("battle", {}));
    ASSERT_TRUE(StepUntil([&] { return client.InRoom(); }));
    net_tests::NetTestClient bob(_server.Address());
    const int bobActor = bob.Enter("bob", "battle", false);
    net_tests::NetTestClient eve(_server.Address());
    const int eveActor = eve.Enter("eve", "battle", false);
    // Waits until the client knows both newcomers; their messages are sent after this point.
    ASSERT_TRUE(StepUntil([&] { return client.PlayerCount() == 3; }));

    // Bob's soldier, configured by Bob, is a copy here.
    const int soldier = bobActor * ViewIdsPerActor + 1;
    // The view id is built from Bob's actor number, which marks the soldier as his. The first
    // envelope field names the sender; Bob leaves it 0 here, while Eve later fills in his number.
    bob.Send(SendRoomMessageOperation{
        RpcTarget::Others,
        RoomEnvelope{0, InstantiateMessage{Script::Content::AiPlayerTemplate, engine::Vector3(0, 0, 3),
                                           engine::Quaternion(), soldier, 1}}});
    bob.Send(SendRoomMessageOperation{
        RpcTarget::Others,
        RoomEnvelope{0, RemoteCallMessage{soldier, "SetConfigFromNetwork", ConfigArgs(Team::B)}}});
    engine::GameObject* copy = nullptr;
    // The view shows up before its configuration has been applied, so finding it is not enough.
    // IsInstalled() turning true means that the copy is ready to have its health read.
    ASSERT_TRUE(StepUntil([&] {
        engine::realtime::NetworkView* view = client.FindView(soldier);
        copy = view == nullptr ? nullptr : &view->GetGameObject();
        return copy != nullptr &&
               copy->GetComponent<Script::CharacterView::CharacterViewInstaller>()->IsInstalled();
    }));
    auto& health = *copy->GetComponent<Script::Characters::CharacterHealth>();
    ASSERT_EQ(health.CurrentHealth.Value(), 1000);

    // Eve names Bob's soldier as the attacker and Bob as the sender; the server stamps her.
    engine::testing::LogCapture log;
    // The values stand in the order the receiver takes them: damage first, then the hit point, and
    // the shooter's view id sixth. Both senders use this one list, so the sender is the only
    // difference between the two calls.
    const std::vector<Value> hit{500, engine::Vector3(0, 0, 3), false, false, false, soldier, false};
    eve.Send(SendRoomMessageOperation{RpcTarget::All,
                                      RoomEnvelope{bobActor, RemoteCallMessage{soldier, "TakeDamage", hit}}});
    // The text carries Eve's actor number, which shows that the client judged the call by the
    // stamped sender and not by the number she wrote.
    const std::string refusal = "TakeDamage from actor " + std::to_string(eveActor);
    // Waiting for the log line proves that the call arrived; without it, unchanged health could
    // simply mean that the message was still on its way.
    ASSERT_TRUE(StepUntil([&] { return log.Contains(refusal); })) << "the forged call reaches this client";
    EXPECT_EQ(health.CurrentHealth.Value(), 1000);
    EXPECT_FALSE(health.GetComponent<Script::Characters::CharacterDependencies>()->IsDead.Value());

    // The same call from Bob himself is a hit.
    bob.Send(SendRoomMessageOperation{RpcTarget::All,
                                      RoomEnvelope{0, RemoteCallMessage{soldier, "TakeDamage", hit}}});
    // The copy goes from 1000 to 500, one application of the hit.
    ASSERT_TRUE(StepUntil([&] { return health.CurrentHealth.Value() == 500; }));
    // Still one line: Bob's accepted call added no refusal.
    EXPECT_EQ(log.CountContaining("[RemoteCallGuard]"), 1);
}

}  // namespace
