#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

// The soldier and receiver pointers are borrowed from the scene. They hold only while the copy and
// its component live, so a test that destroys one must stop reading through it.
class RemoteCallTest : public RealtimeTest {
  protected:
    // The client is in a room with two peers; peer A owns a soldier that the client holds a copy of.
    void SetUp() override {
        // The first peer creates the room and so becomes its master, which the MasterClient test
        // relies on. The client joins last and is neither the master nor the soldier's owner.
        peerA = &StandIn().AddPeer("A");
        ASSERT_TRUE(peerA->CreateRoom("Room", {}));
        peerB = &StandIn().AddPeer("B");
        ASSERT_TRUE(peerB->JoinRoom("Room"));
        JoinPeersRoom(*peerA);
        soldierId = peerA->Instantiate("Soldier", {1, 0, 2});
        // The copy is built when a frame delivers the peer's message, so the view has to be looked
        // up after this step.
        runtime.StepFrames(1);
        soldier = Client().FindView(soldierId);
        ASSERT_NE(soldier, nullptr);
        receiver = soldier->GetComponent<CallReceiver>();
    }

    ScriptedPeer* peerA = nullptr;
    ScriptedPeer* peerB = nullptr;
    int soldierId = 0;
    NetworkView* soldier = nullptr;
    CallReceiver* receiver = nullptr;
};

// Two senders interleave; each one's calls must come out in the order it sent them, whatever the
// other did in between, and all of one frame's arrivals are delivered in that frame.
TEST_F(RemoteCallTest, CallsOfEachSenderArriveInTheOrderSent) {
    std::vector<std::string> expectedA;
    std::vector<std::string> expectedB;
    // A sends 0 to 39. B joins in at 0, 3, 6 and so on up to 39, which makes 14 calls carrying
    // 1000 to 1039, so a value alone tells who sent it.
    for (int i = 0; i < 40; ++i) {
        peerA->Rpc(soldierId, "SetMagazineAmmo", RpcTarget::Others, {i});
        expectedA.push_back("SetMagazineAmmo " + std::to_string(i));
        if (i % 3 == 0) {
            peerB->Rpc(soldierId, "SetMagazineAmmo", RpcTarget::All, {1000 + i});
            expectedB.push_back("SetMagazineAmmo " + std::to_string(1000 + i));
        }
    }
    EXPECT_TRUE(receiver->received.empty()) << "delivered in the frame, not inside the sender's call";
    runtime.StepFrames(1);

    std::vector<std::string> fromA;
    std::vector<std::string> fromB;
    // Splitting by value checks the order within each sender without fixing how the two are
    // interleaved. "SetMagazineAmmo 1003" is cut after its last space, reads as 1003 and goes to
    // B's list.
    for (const std::string& call : receiver->received) {
        (std::stoi(call.substr(call.rfind(' ') + 1)) >= 1000 ? fromB : fromA).push_back(call);
    }
    EXPECT_EQ(fromA, expectedA);
    EXPECT_EQ(fromB, expectedB);

    // B called All: B hears its own calls back, in its own order, between nothing of A's.
    std::vector<int> echoed;
    // A's calls went to Others and so reached B as well; the sender filter leaves only B's own
    // echoes.
    for (const auto& call : peerB->CallsNamed("SetMagazineAmmo")) {
        if (call.sender == peerB->ActorNumber()) {
            echoed.push_back(*call.call.args[0].As<int>());
        }
    }
    // An empty or shortened list would also count as sorted, so the number of echoes is checked
    // along with their order.
    EXPECT_EQ(echoed.size(), expectedB.size());
    EXPECT_TRUE(std::is_sorted(echoed.begin(), echoed.end()));
}

TEST_F(RemoteCallTest, TypedReceiversGetIntsBoolsFloatsVectorsAndEnumerations) {
    peerA->Rpc(soldierId, "TakeDamage", RpcTarget::All, {35, Vector3{1.5f, 2, -3}, true, 100001});
    peerA->Rpc(soldierId, "OnStartFire", RpcTarget::Others);
    peerA->Rpc(soldierId, "SetTeam", RpcTarget::Others, {TestTeam::B});
    // The f suffix matters: Aim takes a float, and a plain int is refused rather than converted,
    // as the next test shows.
    peerA->Rpc(soldierId, "Aim", RpcTarget::Others, {0.25f});
    runtime.StepFrames(1);
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"TakeDamage 35 (1.5, 2, -3) true 100001",
                                                            "OnStartFire", "SetTeam 2", "Aim 0.25"}));
}

TEST_F(RemoteCallTest, ACallWhoseArgumentsDoNotFitItsReceiverIsDroppedAndLogged) {
    struct Case {
        const char* label;
        std::string method;
        std::vector<Value> args;
        const char* logged;
    };
    // Matching is by exact count and exact type, with no conversion between int, float and
    // enumeration. In the first case TakeDamage gets an int, a vector and a bool but lacks its
    // fourth argument, so the log speaks of 3 arguments against 4.
    const std::vector<Case> cases = {
        {"too few",
         "TakeDamage",
         {35, Vector3{}, true},
         "has 3 arguments (int, vector, bool), its receiver takes 4"},
        {"too many", "OnStartFire", {1}, "has 1 arguments (int), its receiver takes 0"},
        {"int for a float", "Aim", {1}, "has arguments (int) its receiver does not take"},
        {"int for an enumeration", "SetTeam", {2}, "has arguments (int) its receiver does not take"},
        {"enumeration for an int",
         "SetMagazineAmmo",
         {TestTeam::A},
         "has arguments (enum) its receiver does not take"},
        {"no such method", "Teleport", {}, "No receiver for remote call Teleport"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh capture for each case keeps a line logged by an earlier case from satisfying
        // this one.
        testing::LogCapture log;
        peerA->Rpc(soldierId, c.method, RpcTarget::Others, c.args);
        runtime.StepFrames(1);
        EXPECT_TRUE(receiver->received.empty());
        // On failure the last logged line is printed; the empty check is needed because back() on
        // an empty vector is undefined.
        EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

// "TakeDamage" goes to all: the client that sent it applies it too, once, when the service hands it
// back, in the same order as everybody else.
TEST_F(RemoteCallTest, AllReachesTheSenderOnceThroughTheServiceAndOthersLeavesItOut) {
    ASSERT_TRUE(soldier->Rpc("TakeDamage", RpcTarget::All, 10, Vector3{}, false, 7));
    ASSERT_TRUE(soldier->Rpc("OnStartFire", RpcTarget::Others));
    // The sender gets no shortcut: its own call has not run yet, although Rpc has already returned
    // true.
    EXPECT_TRUE(receiver->received.empty());
    runtime.StepFrames(1);
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"TakeDamage 10 (0, 0, 0) false 7"}));
    // Three more frames would bring out a second, late delivery of the same call.
    runtime.StepFrames(3);
    EXPECT_EQ(receiver->received.size(), 1u);

    for (ScriptedPeer* peer : {peerA, peerB}) {
        const auto calls = peer->Calls();
        // This has to be fatal, because the lines below index the first two calls.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].call.method, "TakeDamage");
        EXPECT_EQ(calls[0].call.args, (std::vector<Value>{10, Vector3{}, false, 7}));
        EXPECT_EQ(calls[1].call.method, "OnStartFire");
        EXPECT_EQ(calls[0].sender, Client().LocalActorNumber());
    }
}

TEST_F(RemoteCallTest, MasterClientTargetReachesOnlyTheMaster) {
    // The client calls through a view it does not own; ownership is not needed to send a remote
    // call.
    ASSERT_TRUE(soldier->Rpc("OnStartFire", RpcTarget::MasterClient));
    runtime.StepFrames(1);
    EXPECT_EQ(peerA->Calls().size(), 1u);
    EXPECT_TRUE(peerB->Calls().empty());
    EXPECT_TRUE(receiver->received.empty());
}

// The relay writes the sender; whatever a client claims is overwritten, so a receiver can trust it.
TEST_F(RemoteCallTest, TheServiceStampsTheTrueSenderOverAForgedOne) {
    const int client = Client().LocalActorNumber();
    // SendRaw lets B fill in the envelope itself. The first one claims to come from the receiving
    // client, the second from A.
    peerB->SendRaw(SendRoomMessageOperation{RpcTarget::All,
                                            RoomEnvelope{client, RemoteCallMessage{soldierId, "Who", {}}}});
    peerB->SendRaw(SendRoomMessageOperation{
        RpcTarget::All, RoomEnvelope{peerA->ActorNumber(), RemoteCallMessage{soldierId, "Who", {}}}});
    runtime.StepFrames(1);
    const std::string b = "Who from " + std::to_string(peerB->ActorNumber());
    // Who records the sender it was given, so both lines must name B and neither claimed number
    // may show up.
    EXPECT_EQ(receiver->received, (std::vector<std::string>{b, b}));
    for (const auto& call : peerA->Calls()) {
        EXPECT_EQ(call.sender, peerB->ActorNumber());
    }
}

TEST_F(RemoteCallTest, CallsForUnknownOrDestroyedViewsAreDroppedAndReceiversStopWithTheirComponent) {
    testing::LogCapture log;
    peerA->Rpc(999, "OnStartFire", RpcTarget::Others);
    runtime.StepFrames(1);
    EXPECT_TRUE(log.Contains("for unknown view 999 dropped"));

    // Only the receiving component goes; the object and its view stay.
    Objects::Destroy(*receiver);
    runtime.StepFrames(1);
    ASSERT_EQ(Client().FindView(soldierId), soldier);
    // Cleared so that the check below can only match what the second call logs.
    log.Clear();
    peerA->Rpc(soldierId, "OnStartFire", RpcTarget::Others);
    runtime.StepFrames(1);
    EXPECT_TRUE(log.Contains("No receiver for remote call OnStartFire")) << "the dead receiver is not called";
}

TEST_F(RemoteCallTest, CallsOutsideARoomOrThroughALocalViewAreRefused) {
    // This soldier is made directly in the scene and not through the client. Its view counts as
    // the client's own, yet it has no room to send a call to.
    GameObject& offline = *Objects::Instantiate("Soldier");
    EXPECT_FALSE(offline.GetComponent<NetworkView>()->Rpc("OnStartFire", RpcTarget::All));
    EXPECT_TRUE(offline.GetComponent<NetworkView>()->IsMine());

    ASSERT_TRUE(Client().LeaveRoom());
    // The refusal holds as soon as LeaveRoom returns, with no frame in between.
    EXPECT_FALSE(soldier->Rpc("OnStartFire", RpcTarget::All));
    peerA->Rpc(soldierId, "OnStartFire", RpcTarget::All);
    runtime.StepFrames(1);
    EXPECT_TRUE(receiver->received.empty()) << "nothing of a room reaches a client that left it";
}

// Buffered calls are kept with their object and replayed to later joiners; destroying the object
// drops them.
TEST_F(RemoteCallTest, BufferedCallsReachLateJoinersUntilTheirObjectIsDestroyed) {
    // Only the first call is buffered. The late joiner therefore sees 12, although 11 was sent
    // after it: an unbuffered call does not update what is replayed.
    peerA->Rpc(soldierId, "SetMagazineAmmo", RpcTarget::OthersBuffered, {12});
    peerA->Rpc(soldierId, "SetMagazineAmmo", RpcTarget::Others, {11});
    ScriptedPeer& late = StandIn().AddPeer("Late");
    ASSERT_TRUE(late.JoinRoom("Room"));
    // A scripted peer has its replayed calls as soon as it has joined, so no frame is stepped
    // here.
    ASSERT_EQ(late.Calls().size(), 1u);
    EXPECT_EQ(late.Calls()[0].call.args[0], Value(12));

    peerA->Destroy(soldierId);
    ScriptedPeer& later = StandIn().AddPeer("Later");
    ASSERT_TRUE(later.JoinRoom("Room"));
    EXPECT_TRUE(later.Calls().empty());
    EXPECT_TRUE(later.Instantiations().empty());
}

}  // namespace
}  // namespace engine::realtime::test
