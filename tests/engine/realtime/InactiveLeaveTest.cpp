/*
 * Covers leaving a room as an inactive player, whose place and objects are kept until the same
 * player returns. Passing true to LeaveRoom selects this kind of leave, and RejoinRoom takes the
 * place up again under the old actor number. The tests look at it from three sides: a client
 * watching a peer go and return, the room passing on the master role or closing, and the client
 * leaving and returning itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

using Journal = std::vector<std::string>;

class InactiveLeaveTest : public RealtimeTest {};

TEST_F(InactiveLeaveTest, APeerLeftInactiveStaysListedKeepsItsObjectsAndComesBackToTheSamePlace) {
    CreateRoom();  // a room that normally takes a leaver's objects away with it
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.JoinRoom("Room"));
    const int id = peer.Instantiate("Soldier", {});
    runtime.StepFrames(1);
    // A Ref turns false when its object is destroyed, so it can be asked after the leave whether
    // the very same object survived.
    Ref<NetworkView> soldier(Client().FindView(id));
    ListenToCallbacks();

    peer.LeaveRoom(true);
    runtime.StepFrames(1);

    // The player left but is still listed. Control of its object moves from 2 to the master, actor
    // 1, so somebody goes on running it.
    EXPECT_EQ(journal, (Journal{"OnPlayerLeftRoom 2 master 1",
                                "OnOwnershipTransferred " + std::to_string(id) + " from 2 to 1"}));
    ASSERT_EQ(Client().PlayerCount(), 2);
    const std::optional<Player> inactive = Client().GetPlayer(2);
    ASSERT_TRUE(inactive.has_value());
    EXPECT_TRUE(inactive->IsInactive());
    ASSERT_TRUE(soldier) << "an inactive player's objects stay";
    EXPECT_FALSE(soldier->IsOwnerActive());
    EXPECT_TRUE(StandIn().FindRoom("Room")->players[1].isInactive);

    journal.clear();
    ASSERT_TRUE(peer.RejoinRoom("Room", 2));
    runtime.StepFrames(1);

    EXPECT_EQ(peer.ActorNumber(), 2);
    // Only the entry is journalled: control returns to actor 2 without another
    // OnOwnershipTransferred.
    EXPECT_EQ(journal, (Journal{"OnPlayerEnteredRoom 2 Peer"}));
    EXPECT_EQ(Client().PlayerCount(), 2);
    EXPECT_FALSE(Client().GetPlayer(2)->IsInactive());
    ASSERT_TRUE(soldier);
    EXPECT_TRUE(soldier->IsOwnerActive());
    EXPECT_EQ(soldier->ControllerActorNumber(), 2) << "back in control of its own objects";
}

TEST_F(InactiveLeaveTest, AnInactivePlaceIsTakenUpOnlyByItsOwnNickName) {
    CreateRoom();
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.JoinRoom("Room"));
    peer.LeaveRoom(true);
    ScriptedPeer& impostor = StandIn().AddPeer("Impostor");

    // Place 2 is inactive and free to return to, but it was left under the name Peer, so another
    // name fails.
    EXPECT_FALSE(impostor.RejoinRoom("Room", 2));
    EXPECT_EQ(impostor.LastErrorCode(), ErrorCode::GameDoesNotExist);
    EXPECT_FALSE(peer.RejoinRoom("Room", 1)) << "actor 1 is active, not a place to come back to";
    EXPECT_TRUE(peer.RejoinRoom("Room", 2));
}

TEST_F(InactiveLeaveTest, AnInactiveMastersRoleGoesToTheNextActivePlayerAndTheLastActiveClosesTheRoom) {
    ScriptedPeer& first = StandIn().AddPeer("First");
    ASSERT_TRUE(first.CreateRoom("Room", {}));
    ScriptedPeer& second = StandIn().AddPeer("Second");
    ASSERT_TRUE(second.JoinRoom("Room"));
    JoinPeersRoom(first);  // actor 3

    // The order matters: actor 2 is already inactive when the master, actor 1, leaves, so the role
    // has to skip 2 and land on the client, actor 3.
    second.LeaveRoom(true);
    first.LeaveRoom(true);
    runtime.StepFrames(1);
    EXPECT_TRUE(Client().IsMasterClient()) << "inactive players are passed over";

    // Two inactive players are still listed at this point. They do not keep the room open once the
    // last active one goes.
    Client().LeaveRoom();
    runtime.StepFrames(1);
    EXPECT_FALSE(StandIn().FindRoom("Room").has_value());
}

TEST_F(InactiveLeaveTest, TheClientLeavesInactiveAndRejoinsItsOwnPlaceOnly) {
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.CreateRoom("Room", {}));
    JoinPeersRoom(peer);
    ListenToCallbacks();

    ASSERT_TRUE(Client().LeaveRoom(true));
    runtime.StepFrames(1);

    EXPECT_EQ(journal, (Journal{"OnLeftRoom", "OnConnectedToMaster"}));
    ASSERT_TRUE(peer.FindPlayer(2).has_value());
    EXPECT_TRUE(peer.FindPlayer(2)->isInactive);
    // The client can return only to the room it left inactive; another name is turned down by the
    // call itself.
    EXPECT_FALSE(Client().RejoinRoom("Elsewhere"));

    // The place is found by room name alone, and the client gets actor number 2 back.
    ASSERT_TRUE(Client().RejoinRoom("Room"));
    runtime.StepFrames(1);
    EXPECT_TRUE(Client().InRoom());
    EXPECT_EQ(Client().LocalActorNumber(), 2);
    EXPECT_FALSE(peer.FindPlayer(2)->isInactive);
    EXPECT_FALSE(Client().RejoinRoom("Room")) << "the place is taken up again";
}

}  // namespace
}  // namespace engine::realtime::test
