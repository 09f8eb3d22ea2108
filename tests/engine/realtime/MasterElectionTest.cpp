/*
 * Checks which player becomes master when someone goes, and what each side hears of it. The
 * parameterised test builds a room from a case's join order, so that an actor number is the index
 * plus one, lets one peer go and steps a frame to deliver the news. It then holds the callback
 * journal, the client, the service's room and the remaining peers to the same expected number. The
 * second test takes one room through two departures and a rejoin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

enum class Departure { Leave, Disconnect, Drop };

struct ElectionCase {
    // The label is used as the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    // The room in join order: "peer" or "client"; the first one creates it (actor 1).
    std::vector<const char*> joinOrder;
    // Index in joinOrder of the peer that goes.
    int leaver;
    Departure how;
    int expectedMaster;
    // Compared with the client's state after the departure, so it is also true when the client was
    // master all along, as in NonMasterLeavesNoSwitch.
    bool clientBecomesMaster;
};

class MasterElectionTest : public RealtimeTest, public ::testing::WithParamInterface<ElectionCase> {};

TEST_P(MasterElectionTest, TheLowestActorNumberLeftTakesOverWhenTheMasterGoes) {
    const ElectionCase& param = GetParam();
    ListenToCallbacks();
    std::vector<ScriptedPeer*> peers(param.joinOrder.size(), nullptr);
    for (std::size_t i = 0; i < param.joinOrder.size(); ++i) {
        if (std::string(param.joinOrder[i]) == "client") {
            if (i == 0) {
                CreateRoom("Room");
            } else {
                ConnectClient();
                ASSERT_TRUE(Client().JoinRoom("Room"));
                // The step completes the join before the next player enters; otherwise the actor
                // numbers could stray from the join order.
                runtime.StepFrames(1);
            }
            continue;
        }
        peers[i] = &StandIn().AddPeer("Peer" + std::to_string(i));
        ASSERT_TRUE(i == 0 ? peers[i]->CreateRoom("Room", {}) : peers[i]->JoinRoom("Room"));
    }
    runtime.StepFrames(1);
    ASSERT_EQ(Client().PlayerCount(), static_cast<int>(param.joinOrder.size()));
    journal.clear();

    // The client's slot in peers is null, so a case must name a peer as the one that goes.
    ScriptedPeer& leaver = *peers[static_cast<std::size_t>(param.leaver)];
    // Both are read before the departure, because they describe the leaver's place in a room it is
    // about to lose.
    const int leaverActor = leaver.ActorNumber();
    const bool leaverWasMaster = leaver.IsMasterClient();
    switch (param.how) {
        case Departure::Leave:
            leaver.LeaveRoom();
            break;
        case Departure::Disconnect:
            leaver.Disconnect();
            break;
        case Departure::Drop:
            leaver.Drop();
            break;
    }
    runtime.StepFrames(1);

    const std::string master = " master " + std::to_string(param.expectedMaster);
    // The journal notes the master as seen inside the callback, so the new one must be in place
    // before the departure is reported. When actor 1 goes and 2 follows, the lines are
    // "OnPlayerLeftRoom 1 master 2" and "OnMasterClientSwitched 2 master 2".
    std::vector<std::string> expected{"OnPlayerLeftRoom " + std::to_string(leaverActor) + master};
    if (leaverWasMaster) {
        expected.push_back("OnMasterClientSwitched " + std::to_string(param.expectedMaster) + master);
    }
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(Client().MasterClient()->ActorNumber(), param.expectedMaster);
    EXPECT_EQ(Client().IsMasterClient(), param.clientBecomesMaster);
    EXPECT_EQ(StandIn().FindRoom("Room")->masterActorNumber, param.expectedMaster);
    for (ScriptedPeer* peer : peers) {
        // The null slot is the client, which was checked above.
        if (peer != nullptr && peer != &leaver) {
            EXPECT_EQ(peer->MasterActorNumber(), param.expectedMaster) << "every client agrees";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Departures, MasterElectionTest,
    ::testing::Values(
        ElectionCase{"ClientIsNextInLine", {"peer", "client", "peer"}, 0, Departure::Leave, 2, true},
        ElectionCase{"PeerIsNextInLine", {"peer", "peer", "client"}, 0, Departure::Leave, 2, false},
        ElectionCase{"MasterDisconnects", {"peer", "client"}, 0, Departure::Disconnect, 2, true},
        ElectionCase{"MasterLosesItsConnection", {"peer", "peer", "client"}, 0, Departure::Drop, 2, false},
        ElectionCase{"NonMasterLeavesNoSwitch", {"client", "peer", "peer"}, 1, Departure::Leave, 1, true},
        ElectionCase{
            "FourPlayersMasterDrops", {"peer", "peer", "client", "peer"}, 0, Departure::Drop, 2, false}),
    [](const ::testing::TestParamInfo<ElectionCase>& info) { return std::string(info.param.label); });

// The second master in a row: actor numbers are never reused, so the election goes on by the lowest
// number still in the room, not by join position.
using MasterSuccessionTest = RealtimeTest;

// The players are 1, 2, the client as 3, and 4. After 1 leaves, the master is 2. The first peer
// then comes back as 5, so when 2 leaves, the lowest of 3, 4 and 5 is the client.
TEST_F(MasterSuccessionTest, SuccessiveMastersFollowTheLowestRemainingActorNumber) {
    ScriptedPeer& first = StandIn().AddPeer("First");
    ASSERT_TRUE(first.CreateRoom("Room", {}));
    ScriptedPeer& second = StandIn().AddPeer("Second");
    ASSERT_TRUE(second.JoinRoom("Room"));
    JoinPeersRoom(first);
    ASSERT_EQ(Client().LocalActorNumber(), 3);
    ScriptedPeer& fourth = StandIn().AddPeer("Fourth");
    ASSERT_TRUE(fourth.JoinRoom("Room"));

    first.LeaveRoom();
    runtime.StepFrames(1);
    EXPECT_EQ(Client().MasterClient()->ActorNumber(), 2);
    EXPECT_FALSE(Client().IsMasterClient());

    ASSERT_TRUE(first.JoinRoom("Room")) << "rejoins with a new actor number";
    EXPECT_EQ(first.ActorNumber(), 5);
    second.LeaveRoom();
    runtime.StepFrames(1);
    EXPECT_TRUE(Client().IsMasterClient());
    EXPECT_EQ(fourth.MasterActorNumber(), 3);
}

}  // namespace
}  // namespace engine::realtime::test
