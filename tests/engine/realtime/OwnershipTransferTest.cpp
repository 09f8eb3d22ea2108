/*
 * Checks who controls networked objects after the player who made them has left. The tests
 * instantiate objects from a peer, let that peer leave, and compare the journal and the views on
 * the client. Ownership and control are separate here: the owner number stays with the creator,
 * while control passes to the master. This depends on the room keeping objects, and the last test
 * shows the default, where they go with their owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

using Journal = std::vector<std::string>;

// Without this option the objects would go with the leaver and there would be nothing to hand
// over.
RoomOptions KeepObjects() {
    RoomOptions options;
    options.cleanupCacheOnLeave = false;
    return options;
}

class OwnershipTransferTest : public RealtimeTest {};

// The master is actor 1, the client 2 and the watcher 3, so the client inherits both the role and
// the objects.
TEST_F(OwnershipTransferTest, TheNewMasterTakesOverTheDepartedMastersBots) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", KeepObjects()));
    JoinPeersRoom(master);
    ScriptedPeer& watcher = StandIn().AddPeer("Watcher");
    ASSERT_TRUE(watcher.JoinRoom("Room"));
    const int first = master.Instantiate("Soldier", {1, 0, 0});
    const int second = master.Instantiate("Soldier", {2, 0, 0});
    runtime.StepFrames(1);
    Ref<NetworkView> bot(Client().FindView(first));
    ASSERT_TRUE(bot);
    ASSERT_FALSE(bot->IsMine());
    // Listening starts after the setup, so the journal holds the departure alone.
    ListenToCallbacks();

    master.LeaveRoom();
    runtime.StepFrames(1);

    // The order matters: the departure, the new master, then one transfer for each object in the
    // order of creation. The new controller has to be known before objects can pass to it.
    EXPECT_EQ(journal, (Journal{"OnPlayerLeftRoom 1 master 2", "OnMasterClientSwitched 2 master 2",
                                "OnOwnershipTransferred " + std::to_string(first) + " from 1 to 2",
                                "OnOwnershipTransferred " + std::to_string(second) + " from 1 to 2"}));
    // The reference was taken before the departure, so this shows that the same view survived and
    // was not replaced by a new one.
    ASSERT_TRUE(bot);
    EXPECT_TRUE(bot->IsMine());
    EXPECT_EQ(bot->OwnerActorNumber(), 1) << "the creator stays the owner, inactive";
    EXPECT_FALSE(bot->IsOwnerActive());

    // The new controller's moves are the ones the others take.
    watcher.ClearReceived();
    bot->GetTransform().SetPosition({5, 0, 5});
    runtime.StepFrames(10);
    // Old updates were cleared above, so one found here was sent after the handover; the sender
    // must be the client, actor 2.
    ASSERT_FALSE(watcher.Transforms().empty());
    EXPECT_EQ(watcher.Transforms().back().sender, 2);
}

TEST_F(OwnershipTransferTest, ViewsOfALeaverWhoIsNotTheMasterPassToTheMasterAndOnlyItMovesThem) {
    CreateRoom("Room", KeepObjects());
    ScriptedPeer& leaver = StandIn().AddPeer("Leaver");
    ASSERT_TRUE(leaver.JoinRoom("Room"));
    ScriptedPeer& other = StandIn().AddPeer("Other");
    ASSERT_TRUE(other.JoinRoom("Room"));
    const int id = leaver.Instantiate("Soldier", {});
    runtime.StepFrames(1);
    ListenToCallbacks();

    leaver.LeaveRoom();
    runtime.StepFrames(1);

    // The client is already master, so there is a transfer but no switch of master.
    EXPECT_EQ(journal, (Journal{"OnPlayerLeftRoom 2 master 1",
                                "OnOwnershipTransferred " + std::to_string(id) + " from 2 to 1"}));
    NetworkView* view = Client().FindView(id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ControllerActorNumber(), 1);
    // Other is actor 3, neither owner nor controller, so the client must ignore this position.
    other.SendTransform(id, {9, 0, 9});
    runtime.StepFrames(1);
    EXPECT_NE(view->GetTransform().Position(), (Vector3{9, 0, 9})) << "a player who does not control it";
}

TEST_F(OwnershipTransferTest, ALaterJoinerSeesTheMasterInControlOfADepartedPlayersObjects) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", KeepObjects()));
    ScriptedPeer& leaver = StandIn().AddPeer("Leaver");
    ASSERT_TRUE(leaver.JoinRoom("Room"));
    const int id = leaver.Instantiate("Soldier", {});
    leaver.LeaveRoom();

    // The client arrives as actor 3 after the leaver has gone, so it gets no transfer callback and
    // must work out the controller from the room's state on joining.
    JoinPeersRoom(master);

    NetworkView* view = Client().FindView(id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->OwnerActorNumber(), 2);
    EXPECT_EQ(view->ControllerActorNumber(), 1);
    EXPECT_FALSE(view->IsMine());
}

TEST_F(OwnershipTransferTest, ObjectsThatLeaveWithTheirOwnerPassToNobody) {
    CreateRoom();  // objects go with their owner
    ScriptedPeer& leaver = StandIn().AddPeer("Leaver");
    ASSERT_TRUE(leaver.JoinRoom("Room"));
    leaver.Instantiate("Soldier", {});
    runtime.StepFrames(1);
    ListenToCallbacks();

    leaver.LeaveRoom();
    runtime.StepFrames(1);

    EXPECT_EQ(journal, (Journal{"OnPlayerLeftRoom 2 master 1"}));
}

}  // namespace
}  // namespace engine::realtime::test
