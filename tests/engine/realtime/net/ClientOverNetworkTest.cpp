/*
 * Runs the client over its real network transport against a separate server process, with a second
 * player on a connection of its own. Server and connections work in real time, so the tests step
 * frames until a condition holds or a timeout passes, instead of counting frames. The fixture
 * starts the server and installs the transport before a test connects; EnterRoom then connects and
 * creates the room, waiting for each stage. One test follows objects, calls and poses in both
 * directions, the other the loss of the server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/realtime/net/EnetTransport.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"
#include "tests/engine/realtime/net/NetTestClient.h"
#include "tests/engine/realtime/net/StepUntil.h"
#include "tests/support/RealtimeProcess.h"

namespace engine::realtime::test {
namespace {

using namespace std::chrono_literals;

// The game's realtime client on its networked transport, against a real game-realtime process, with a
// second player on another connection.
class ClientOverNetworkTest : public RealtimeTest {
  protected:
    // The server has to be started before its address is used. The endpoint is copied into the
    // factory, which is called after this constructor has returned.
    ClientOverNetworkTest() {
        _server.Start();
        const net::RealtimeEndpoint endpoint = *net::RealtimeEndpoint::Parse(_server.Address());
        RealtimeClient::SetTransportFactory(
            [endpoint] { return std::make_unique<net::EnetTransport>(endpoint); });
    }
    // The factory is static and would outlive the test, handing later clients a transport aimed at
    // a server that is gone. This body runs before the server member is destroyed.
    ~ClientOverNetworkTest() override { RealtimeClient::SetTransportFactory(nullptr); }

    // Frames have to keep running while waiting, since the client handles network traffic in them.
    // False means that the time ran out.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5000ms) {
        return net_tests::StepUntil(runtime, done, timeout);
    }

    void EnterRoom() {
        ListenToCallbacks();
        Client().SetNickName("local");
        // The versions the test clients connect with: only equal versions meet.
        Client().SetGameVersion("1");
        ASSERT_TRUE(Client().ConnectUsingSettings({"app", "1.0", "eu"}));
        // A room can be created only once the connection is ready, so this wait must come before
        // CreateRoom.
        ASSERT_TRUE(StepUntil([&] { return Client().IsConnectedAndReady(); }));
        ASSERT_TRUE(Client().CreateRoom("net-room", {}));
        ASSERT_TRUE(StepUntil([&] { return Client().InRoom(); }));
    }

    test_support::RealtimeProcess _server;
};

TEST_F(ClientOverNetworkTest, CopiesCallsAndPosesGoBothWaysThroughTheServer) {
    EnterRoom();
    net_tests::NetTestClient bob(_server.Address());
    const int bobActor = bob.Enter("bob", "net-room", false);
    ASSERT_TRUE(StepUntil([&] { return Client().PlayerCount() == 2; }));

    // Bob's soldier appears here and takes his calls, with his stamp as the sender.
    const int bobSoldier = bobActor * ViewIdsPerActor + 1;
    // Bob picks the view id himself, from the range that belongs to his player number. The object
    // goes first, because a call for a view the client does not know is dropped.
    bob.Send(SendRoomMessageOperation{
        RpcTarget::Others,
        RoomEnvelope{0, InstantiateMessage{"Soldier", Vector3(1, 0, 2), Quaternion(), bobSoldier, 1}}});
    bob.Send(SendRoomMessageOperation{
        RpcTarget::All,
        RoomEnvelope{0,
                     RemoteCallMessage{bobSoldier, "TakeDamage", {35, Vector3{1.5f, 2, -3}, true, 100001}}}});
    // The envelope claims sender 1, but the result below must name Bob: the server overwrites the
    // claim.
    bob.Send(SendRoomMessageOperation{RpcTarget::Others,
                                      RoomEnvelope{1, RemoteCallMessage{bobSoldier, "Who", {}}}});
    // Set anew on each try, because the copy does not exist at first; once the wait succeeds it
    // points to the receiver with both calls.
    CallReceiver* receiver = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        NetworkView* view = Client().FindView(bobSoldier);
        receiver = view == nullptr ? nullptr : view->GetComponent<CallReceiver>();
        return receiver != nullptr && receiver->received.size() == 2;
    }));
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"TakeDamage 35 (1.5, 2, -3) true 100001",
                                                            "Who from " + std::to_string(bobActor)}));

    // The local soldier reaches Bob, and so does its pose once it moves.
    GameObject* mine = Client().Instantiate("Soldier", Vector3(5, 0, 5), Quaternion());
    ASSERT_NE(mine, nullptr);
    const auto made =
        bob.Expect<RoomMessageEvent>("bob sees the local soldier", [](const RoomMessageEvent& e) {
            return std::holds_alternative<InstantiateMessage>(e.envelope.message);
        });
    EXPECT_EQ(made.envelope.sender, Client().LocalActorNumber());
    // The id is taken from what Bob received, which ties the pose he gets later to this very
    // object.
    const int mineId = std::get<InstantiateMessage>(made.envelope.message).firstViewId;
    mine->GetTransform().SetPosition(Vector3(7, 0, 9));
    std::optional<RoomMessageEvent> pose;
    // The pose leaves only while local frames run, so Bob is polled with no waiting time inside
    // the stepping loop; a blocking wait on his side would hold up the sender.
    ASSERT_TRUE(StepUntil([&] {
        pose = bob.Next<RoomMessageEvent>(
            [&](const RoomMessageEvent& e) {
                // get_if gives null for other kinds of message, which are passed over without an
                // exception.
                const auto* sync = std::get_if<TransformSyncMessage>(&e.envelope.message);
                return sync != nullptr &&
                       std::any_of(sync->states.begin(), sync->states.end(), [&](const auto& s) {
                           // Both id and position must match, since a pose from before the move
                           // may arrive first. Exact comparison works because 7, 0 and 9 are
                           // represented exactly as floats.
                           return s.viewId == mineId && s.position == Vector3(7, 0, 9);
                       });
            },
            0ms);
        return pose.has_value();
    }));
    EXPECT_EQ(pose->envelope.sender, Client().LocalActorNumber());
}

TEST_F(ClientOverNetworkTest, LosingTheServerReachesTheGameAsADisconnection) {
    EnterRoom();
    // Drops the lines from connecting and entering, so the count below covers only the loss.
    journal.clear();
    ASSERT_EQ(_server.Stop(), 0);
    // The loss is noticed while frames run and not at the moment the process stops.
    ASSERT_TRUE(StepUntil([&] { return Client().State() == ClientState::Disconnected; }));
    EXPECT_FALSE(Client().InRoom());
    const std::string lost =
        "OnDisconnected " + std::to_string(static_cast<int>(DisconnectCause::ConnectionLost));
    // Exactly one callback is expected; a second report of the same loss would fail too, and the
    // whole journal is then printed.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), lost), 1) << ::testing::PrintToString(journal);
}

}  // namespace
}  // namespace engine::realtime::test
