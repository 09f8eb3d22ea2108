/*
 * Follows the client's connection from the first connect through lobby and room to every way out,
 * and checks which callbacks arrive and in what order. Calls on the client change its own state at
 * once or start a request, while the answers come as callbacks when the runtime steps a frame. The
 * tests therefore act, step, and compare the shared journal with an exact list. ListenToCallbacks
 * has to come before the step whose callbacks are wanted, and clearing the journal cuts off the
 * setup. The later tests cover who may hear callbacks and that a new runtime starts empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

using ConnectionTest = RealtimeTest;

// Builds the journal entry from the enum's own numeric value, so expected lists stay right if the
// enum is renumbered.
std::string Disconnected(DisconnectCause cause) {
    return "OnDisconnected " + std::to_string(static_cast<int>(cause));
}

TEST_F(ConnectionTest, ConnectingAnswersInALaterFrameWithConnectedThenConnectedToMaster) {
    ListenToCallbacks();
    Client().SetNickName("Ivan");
    Client().SetGameVersion("1.2.7");
    ASSERT_TRUE(Client().ConnectUsingSettings({"app", "", "eu"}));
    // A true result from the connect call only means the attempt has begun: the client is
    // Connecting, does not count as connected, and no callback has run inside the call.
    EXPECT_EQ(Client().State(), ClientState::Connecting);
    EXPECT_FALSE(Client().IsConnected());
    EXPECT_TRUE(journal.empty());

    runtime.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnConnected", "OnConnectedToMaster"}));
    EXPECT_TRUE(Client().IsConnectedAndReady());
    const auto* connect = std::get_if<ConnectOperation>(&StandIn().ClientOperations().at(0));
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->nickName, "Ivan");
    EXPECT_EQ(connect->gameVersion, "1.2.7");
    EXPECT_EQ(connect->appId, "app");
}

TEST_F(ConnectionTest, AnUnreachableServiceAnswersWithDisconnectedAndAllowsAnotherTry) {
    ListenToCallbacks();
    StandIn().SetReachable(false);
    // The call succeeds even though the service cannot be reached; the failure is reported only
    // through the callback in the next frame.
    ASSERT_TRUE(Client().ConnectUsingSettings());
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{Disconnected(DisconnectCause::ServerUnreachable)}));
    EXPECT_EQ(Client().State(), ClientState::Disconnected);

    StandIn().SetReachable(true);
    ASSERT_TRUE(Client().ConnectUsingSettings());
    runtime.StepFrames(1);
    EXPECT_TRUE(Client().IsConnectedAndReady());
}

// One way of losing the room, with the callbacks expected after it in exact order and whether the
// client is still ready for another room.
struct EndCase {
    const char* label;
    enum { LeaveRoom, Disconnect, LeaveThenDisconnect, ConnectionLost } how;
    std::vector<std::string> callbacks;
    bool connectedAfter;
};

class RoomEndTest : public RealtimeTest, public ::testing::WithParamInterface<EndCase> {};

// The room managers load the loader scene when the room is left, whichever way it ends.
TEST_P(RoomEndTest, LeavingTheRoomAnyWayGivesLeftRoomFirstAndTheOthersSeeThePlayerGo) {
    // The peer owns the room and stays behind, so there is somebody left to observe the client's
    // departure.
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.CreateRoom("Room", {}));
    ListenToCallbacks();
    JoinPeersRoom(peer);
    // Drops the entries from connecting and joining; the expected lists start at the way out.
    journal.clear();

    switch (GetParam().how) {
        case EndCase::LeaveRoom:
            ASSERT_TRUE(Client().LeaveRoom());
            break;
        case EndCase::Disconnect:
            Client().Disconnect();
            break;
        case EndCase::LeaveThenDisconnect:
            // Both calls fall into the same frame, so the disconnect overtakes the leave before
            // its answer is delivered.
            ASSERT_TRUE(Client().LeaveRoom());
            Client().Disconnect();
            break;
        case EndCase::ConnectionLost:
            // The connection is cut on the service's side. The client learns of it only when a
            // frame is stepped, which is why the immediate InRoom check leaves this case out.
            StandIn().DropClient();
            break;
    }
    if (GetParam().how != EndCase::ConnectionLost) {
        EXPECT_FALSE(Client().InRoom()) << "out of the room from the call on";
    }
    runtime.StepFrames(1);

    EXPECT_EQ(journal, GetParam().callbacks);
    EXPECT_EQ(Client().IsConnectedAndReady(), GetParam().connectedAfter);
    // However the room ended, its name and the local actor number are reset: an empty name and -1
    // mean no room.
    EXPECT_EQ(Client().RoomName(), "");
    EXPECT_EQ(Client().LocalActorNumber(), -1);
    // Of the two players only the peer itself remains, and the last thing it was told is that a
    // player left.
    EXPECT_EQ(peer.Players().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<PlayerLeftEvent>(peer.Events().back()));
}

// Only the plain leave ends with OnConnectedToMaster. Leaving and then disconnecting gives the
// same two callbacks as disconnecting alone: one OnLeftRoom, and no return to the master in
// between.
INSTANTIATE_TEST_SUITE_P(
    Ways, RoomEndTest,
    ::testing::Values(EndCase{"LeaveRoom", EndCase::LeaveRoom, {"OnLeftRoom", "OnConnectedToMaster"}, true},
                      EndCase{"Disconnect",
                              EndCase::Disconnect,
                              {"OnLeftRoom", Disconnected(DisconnectCause::DisconnectByClientLogic)},
                              false},
                      EndCase{"LeaveThenDisconnect",
                              EndCase::LeaveThenDisconnect,
                              {"OnLeftRoom", Disconnected(DisconnectCause::DisconnectByClientLogic)},
                              false},
                      EndCase{"ConnectionLost",
                              EndCase::ConnectionLost,
                              {"OnLeftRoom", Disconnected(DisconnectCause::ConnectionLost)},
                              false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.label); });

TEST_F(ConnectionTest, DisconnectingOutsideARoomGivesOnlyDisconnected) {
    ListenToCallbacks();
    ConnectClient();
    journal.clear();
    Client().Disconnect();
    // The client's own state changes inside the call; the callback still waits for the next frame.
    EXPECT_FALSE(Client().IsConnected()) << "offline from the call on";
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{Disconnected(DisconnectCause::DisconnectByClientLogic)}));
}

TEST_F(ConnectionTest, TheLobbyIsJoinedAndLeftAndAJoinedRoomLeavesIt) {
    ListenToCallbacks();
    ConnectClient();
    ASSERT_TRUE(Client().JoinLobby());
    runtime.StepFrames(1);
    EXPECT_TRUE(Client().InLobby());
    ASSERT_TRUE(Client().LeaveLobby());
    runtime.StepFrames(1);
    EXPECT_FALSE(Client().InLobby());
    ASSERT_TRUE(Client().JoinLobby());
    runtime.StepFrames(1);
    ASSERT_TRUE(Client().CreateRoom("Room", {}));
    runtime.StepFrames(1);
    // Entering a room ends the lobby stay silently: the journal holds a single OnLeftLobby, which
    // comes from the explicit LeaveLobby.
    EXPECT_FALSE(Client().InLobby());
    // Creating a room yields two callbacks, OnCreatedRoom and then OnJoinedRoom, and the room's
    // name, actor number and master role are already set in the first.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"OnConnected", "OnConnectedToMaster", "OnJoinedLobby", "OnLeftLobby",
                                        "OnJoinedLobby", "OnCreatedRoom in Room actor 1 isMaster true",
                                        "OnJoinedRoom in Room actor 1 isMaster true"}));
}

TEST_F(ConnectionTest, PlayersEnterWithTheirNamesAndTheListIsKeptByActorNumber) {
    ListenToCallbacks();
    CreateRoom();
    ScriptedPeer& anna = StandIn().AddPeer("Anna");
    ASSERT_TRUE(anna.JoinRoom("Room"));
    ScriptedPeer& boris = StandIn().AddPeer("Boris");
    ASSERT_TRUE(boris.JoinRoom("Room"));
    runtime.StepFrames(1);

    std::vector<std::string> names;
    for (const Player& player : Client().PlayerList()) {
        names.push_back(std::to_string(player.ActorNumber()) + " " + player.NickName() +
                        (player.IsLocal() ? " (local)" : ""));
    }
    // Actor numbers follow the order of joining: the creator is 1, Anna 2, Boris 3.
    EXPECT_EQ(names, (std::vector<std::string>{"1 Local (local)", "2 Anna", "3 Boris"}));
    EXPECT_EQ(journal.back(), "OnPlayerEnteredRoom 3 Boris");

    // A name changed inside a room also travels to the other players, so the peer's record of
    // actor 1 is checked as well as the local one.
    Client().SetNickName("Renamed");
    runtime.StepFrames(1);
    EXPECT_EQ(anna.FindPlayer(1)->nickName, "Renamed");
    EXPECT_EQ(Client().LocalPlayer().NickName(), "Renamed");
}

TEST_F(ConnectionTest, CallbacksReachOnlyActiveLivingTargets) {
    ConnectClient();
    std::vector<std::string> quiet;
    std::vector<std::string> gone;
    GameObject& disabledOwner = GameObject::Create("Quiet");
    auto& disabled = disabledOwner.AddComponent<CallbackJournal>(quiet);
    disabled.SetEnabled(false);
    GameObject& destroyedOwner = GameObject::Create("Gone");
    destroyedOwner.AddComponent<CallbackJournal>(gone);
    // The destruction is only requested here and no frame is stepped before the room is created,
    // so the answer arrives while the object is still being taken down.
    Objects::Destroy(destroyedOwner);
    ListenToCallbacks();

    ASSERT_TRUE(Client().CreateRoom("Room", {}));
    runtime.StepFrames(1);
    ASSERT_TRUE(Client().LeaveRoom());
    runtime.StepFrames(1);

    EXPECT_TRUE(quiet.empty());
    EXPECT_TRUE(gone.empty()) << "an object on its way out hears nothing, not even in its last frame";
    // The control: the active listener did hear the callbacks, so the two empty journals are not
    // empty for lack of any.
    EXPECT_EQ(journal.back(), "OnConnectedToMaster");
}

// A target whose registration outlived its owner: a new registration, at the same address, must count.
// (A scene's listener often comes back at its predecessor's address once that one is freed.)
class TargetOwner final : public Component {};

TEST_F(ConnectionTest, ATargetRegisteredAgainAfterItsOwnerDiedHearsCallbacks) {
    ConnectClient();
    // The target lives on the stack, outside any game object. It therefore keeps its address when
    // the first owner dies, and both registrations name the same pointer under different owners.
    struct Target : RealtimeCallbacks {
        int created = 0;
        void OnCreatedRoom() override { ++created; }
    } target;
    GameObject& first = GameObject::Create("First");
    Client().AddCallbackTarget(first.AddComponent<TargetOwner>(), target);
    Objects::Destroy(first);
    // Lets the destruction of the first owner complete. The target is not unregistered by hand, so
    // a leftover entry could be mistaken for a live one.
    runtime.StepFrames(1);
    GameObject& second = GameObject::Create("Second");
    Client().AddCallbackTarget(second.AddComponent<TargetOwner>(), target);

    ASSERT_TRUE(Client().CreateRoom("Room", {}));
    runtime.StepFrames(1);
    // Exactly one call: the old registration neither blocks the new one nor adds a second
    // delivery.
    EXPECT_EQ(target.created, 1);
}

// Each runtime (each test) gets its own client and stand-in: nothing of an earlier one carries over.
TEST(RealtimeServicesTest, ANewRuntimeStartsWithAFreshClientAndService) {
    // Points into the first runtime and is used only inside the block, because that client ends
    // with the runtime.
    RealtimeClient* first = nullptr;
    {
        testing::SteppedRuntime runtime;
        first = &RealtimeClient::Instance();
        RealtimeStandIn::Current().AddPeer("Peer").CreateRoom("Room", {});
        ASSERT_TRUE(first->ConnectUsingSettings());
        runtime.StepFrames(1);
        ASSERT_TRUE(first->JoinRoom("Room"));
        runtime.StepFrames(1);
        ASSERT_TRUE(first->InRoom());
    }
    // Asked before the second runtime exists, and through TryInstance, which reports that there is
    // no client.
    EXPECT_EQ(RealtimeClient::TryInstance(), nullptr);
    testing::SteppedRuntime runtime;
    RealtimeClient& second = RealtimeClient::Instance();
    EXPECT_EQ(second.State(), ClientState::Disconnected);
    EXPECT_TRUE(RealtimeStandIn::Current().Rooms().empty());
    EXPECT_TRUE(RealtimeStandIn::Current().ClientOperations().empty());
}

}  // namespace
}  // namespace engine::realtime::test
