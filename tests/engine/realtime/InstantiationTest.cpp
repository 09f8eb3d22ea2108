/*
 * Covers the life of networked objects: making them from a template, giving them ids and an owner,
 * replaying them to late joiners and destroying them. An actor's view ids start at its number
 * times ViewIdsPerActor plus one, and the tests use this rule to predict ids and to break it on
 * purpose. Objects made by the client reach the peers, and those made by peers appear as local
 * copies once a frame is stepped. Who may destroy an object depends on its owner and on whether
 * that owner is still in the room. Refs are held across frames to see whether an object survived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

using InstantiationTest = RealtimeTest;

TEST_F(InstantiationTest, OwnIdAndOwnerAreSetBeforeTheObjectWakesAndTheRoomHearsOfIt) {
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.CreateRoom("Room", {}));
    JoinPeersRoom(peer);
    // The peer created the room, so the client is actor 2 and its ids start at 2 * ViewIdsPerActor
    // + 1.
    const int me = Client().LocalActorNumber();

    GameObject* soldier = Client().Instantiate("Soldier", {3, 0, 4}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(soldier, nullptr);
    const IdentityProbe& probe = *soldier->GetComponent<IdentityProbe>();
    // The probe holds what the view reported during Awake. Game code reads its id and ownership
    // there, so setting them after the object wakes would be too late.
    EXPECT_EQ(probe.viewIdInAwake, me * ViewIdsPerActor + 1);
    EXPECT_EQ(probe.ownerInAwake, me);
    EXPECT_TRUE(probe.mineInAwake);
    EXPECT_EQ(soldier->GetTransform().Position(), (Vector3{3, 0, 4}));
    EXPECT_EQ(Client().FindView(probe.viewIdInAwake), soldier->GetComponent<NetworkView>());

    // No frame is stepped here: the message is already with the peer when Instantiate returns.
    const auto made = peer.Instantiations();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].sender, me);
    EXPECT_EQ(made[0].message.templatePath, "Soldier");
    EXPECT_EQ(made[0].message.firstViewId, probe.viewIdInAwake);
    EXPECT_EQ(made[0].message.viewCount, 1);
    EXPECT_EQ(made[0].message.position, (Vector3{3, 0, 4}));

    GameObject* second = Client().Instantiate("Soldier", {}, {});
    // Numbers run on within the actor's block, so the second single-view object takes the next id.
    EXPECT_EQ(second->GetComponent<NetworkView>()->ViewId(), me * ViewIdsPerActor + 2);
}

TEST_F(InstantiationTest, ACopyOfAPeersObjectKnowsItsIdAndForeignOwnerWhenItWakes) {
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.CreateRoom("Room", {}));
    JoinPeersRoom(peer);

    const int id = peer.Instantiate("Soldier", {5, 1, 5}, Quaternion::Euler(0, 45, 0));
    runtime.StepFrames(1);
    // Copies are found by the id the peer chose; sender and receiver share the same number for one
    // object.
    NetworkView* copy = Client().FindView(id);
    ASSERT_NE(copy, nullptr);
    const IdentityProbe& probe = *copy->GetComponent<IdentityProbe>();
    EXPECT_EQ(probe.viewIdInAwake, id);
    EXPECT_EQ(probe.ownerInAwake, peer.ActorNumber());
    EXPECT_FALSE(probe.mineInAwake);
    // Ownership is the same after waking as during it, and the owner resolves to a player who is
    // in the room.
    EXPECT_FALSE(copy->IsMine());
    EXPECT_TRUE(copy->IsOwnerActive());
    EXPECT_EQ(copy->Owner()->NickName(), "Peer");
    // The rotation went through a quaternion and back to degrees, so it is compared with a
    // tolerance.
    EXPECT_NEAR(copy->GetTransform().Position().x, 5.f, 1e-5f);
    EXPECT_NEAR(copy->GetTransform().EulerAngles().y, 45.f, 1e-3f);
}

TEST_F(InstantiationTest, EveryViewOfATemplateGetsItsIdInTreeOrderAndAnyOfThemDestroysTheWhole) {
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.CreateRoom("Room", {}));
    JoinPeersRoom(peer);

    GameObject* own = Client().Instantiate("Crate", {}, {});
    const int base = Client().LocalActorNumber() * ViewIdsPerActor + 1;
    // The root's view comes first and its child's next: as actor 2 with N ids per actor, the crate
    // gets 2N + 1 and the lid 2N + 2.
    EXPECT_EQ(own->GetComponent<NetworkView>()->ViewId(), base);
    EXPECT_EQ(own->GetTransform().Find("Lid")->GetGameObject().GetComponent<NetworkView>()->ViewId(),
              base + 1);
    EXPECT_EQ(peer.Instantiations().at(0).message.viewCount, 2);

    // A scripted peer has to say how many views the template has. With 2 it takes the ids first
    // and first + 1, and the lid is found under the latter.
    const int first = peer.Instantiate("Crate", {}, {}, 2);
    runtime.StepFrames(1);
    NetworkView* lid = Client().FindView(first + 1);
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->GetGameObject().Name(), "Lid");
    // Refers to the root, reached through the lid's parent, so that the check after the destroy
    // concerns the whole object.
    Ref<GameObject> crate(&lid->GetTransform().Parent()->GetGameObject());

    // Names the lid's id on purpose, not the root's.
    peer.Destroy(first + 1);
    runtime.StepFrames(1);
    EXPECT_FALSE(crate) << "the whole crate goes, not only the lid";
    EXPECT_EQ(Client().FindView(first), nullptr);
}

// A player who joins later sees every object still alive, in the order made, and none destroyed.
TEST_F(InstantiationTest, ALateJoiningPeerGetsTheLivingInstantiationsReplayedInOrder) {
    CreateRoom();
    GameObject* first = Client().Instantiate("Soldier", {1, 0, 0}, {});
    GameObject* second = Client().Instantiate("Soldier", {2, 0, 0}, {});
    GameObject* third = Client().Instantiate("Crate", {3, 0, 0}, {});
    // The middle one of three is removed, so the replay must close the gap and keep the order:
    // first, then third.
    ASSERT_TRUE(Client().Destroy(*second));
    runtime.StepFrames(1);

    ScriptedPeer& late = StandIn().AddPeer("Late");
    ASSERT_TRUE(late.JoinRoom("Room"));
    const auto made = late.Instantiations();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].message.firstViewId, first->GetComponent<NetworkView>()->ViewId());
    EXPECT_EQ(made[1].message.firstViewId, third->GetComponent<NetworkView>()->ViewId());
    EXPECT_EQ(made[1].message.templatePath, "Crate");
    for (const auto& m : made) {
        EXPECT_EQ(m.sender, 1) << "replayed with the original sender";
    }
    EXPECT_TRUE(late.Destroys().empty()) << "the destroyed one is simply not replayed";
    // The join answer comes first, then the replay.
    const auto& events = late.Events();
    const auto joined = std::find_if(events.begin(), events.end(), [](const ServerEvent& e) {
        return std::holds_alternative<RoomJoinedEvent>(e);
    });
    const auto replayed = std::find_if(events.begin(), events.end(), [](const ServerEvent& e) {
        return std::holds_alternative<RoomMessageEvent>(e);
    });
    // A joiner must know its own place in the room before it is given objects, so the join event
    // has to stand earlier in the list.
    EXPECT_LT(joined - events.begin(), replayed - events.begin());
}

TEST_F(InstantiationTest, TheClientJoiningLateBuildsWhatThePeersLeftInTheRoom) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    const int kept = master.Instantiate("Soldier", {7, 0, 0});
    const int gone = master.Instantiate("Soldier", {8, 0, 0});
    // Made and destroyed before the client arrives; neither step may leave a trace for it.
    master.Destroy(gone);
    // A buffered call is kept by the room for players who join later; its argument 9 shows up in
    // the received text below.
    master.Rpc(kept, "SetMagazineAmmo", RpcTarget::OthersBuffered, {9});

    JoinPeersRoom(master);
    NetworkView* copy = Client().FindView(kept);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<IdentityProbe>()->ownerInAwake, master.ActorNumber());
    EXPECT_EQ(copy->GetComponent<CallReceiver>()->received, (std::vector<std::string>{"SetMagazineAmmo 9"}))
        << "a buffered call follows its object";
    EXPECT_EQ(Client().FindView(gone), nullptr);
    // Counts the objects themselves, not the views: one probe means the destroyed soldier was
    // never built here, not even without an id.
    EXPECT_EQ(Objects::FindObjectsOfType<IdentityProbe>().size(), 1u);
}

// The two settings of the room option that decides what happens to a leaver's objects.
struct CleanupCase {
    const char* label;
    bool cleanupCacheOnLeave;
};

class OwnerLeavesTest : public RealtimeTest, public ::testing::WithParamInterface<CleanupCase> {};

TEST_P(OwnerLeavesTest, ObjectsOfALeaverGoWithItOrStayOwnedByAnInactivePlayer) {
    const bool cleanup = GetParam().cleanupCacheOnLeave;
    RoomOptions options;
    options.cleanupCacheOnLeave = cleanup;
    CreateRoom("Room", options);
    ScriptedPeer& leaver = StandIn().AddPeer("Leaver");
    ASSERT_TRUE(leaver.JoinRoom("Room"));
    ScriptedPeer& stayer = StandIn().AddPeer("Stayer");
    ASSERT_TRUE(stayer.JoinRoom("Room"));
    // Made by actor 2, while the client, as the room's creator, is actor 1 and master.
    const int id = leaver.Instantiate("Soldier", {});
    runtime.StepFrames(1);
    Ref<NetworkView> copy(Client().FindView(id));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->IsOwnerActive());

    // A full leave, without the inactive flag, so the player is gone from the room and not merely
    // marked.
    leaver.LeaveRoom();
    runtime.StepFrames(1);
    // Joins after the departure and so shows what the room still has stored, not what was sent
    // live.
    ScriptedPeer& late = StandIn().AddPeer("Late");
    ASSERT_TRUE(late.JoinRoom("Room"));

    // With cleanup, the copy goes, the staying peer is told by one destroy, and the stored
    // instantiation is dropped, so the late peer gets nothing.
    if (cleanup) {
        EXPECT_FALSE(copy) << "destroyed with its owner's departure";
        EXPECT_EQ(stayer.Destroys().size(), 1u);
        EXPECT_TRUE(late.Instantiations().empty());
        return;
    }
    ASSERT_TRUE(copy) << "kept in the room";
    // The owner number stays 2 although no such player can be found any more. Control is kept
    // apart from ownership and passes to the master.
    EXPECT_FALSE(copy->IsOwnerActive());
    EXPECT_FALSE(copy->Owner().has_value());
    EXPECT_EQ(copy->OwnerActorNumber(), 2);
    EXPECT_EQ(copy->ControllerActorNumber(), 1) << "the master took control of what the leaver left";
    // IsMine follows control, not the owner number: it is true here for actor 1 on an object whose
    // owner is still recorded as 2.
    EXPECT_TRUE(copy->IsMine());
    EXPECT_EQ(late.Instantiations().size(), 1u);

    // Nobody owns it any more: the master may clear it away, another player may not.
    stayer.Destroy(id);
    runtime.StepFrames(1);
    EXPECT_TRUE(copy);
    EXPECT_TRUE(Client().Destroy(copy->GetGameObject()));
    runtime.StepFrames(1);
    EXPECT_FALSE(copy);
    // The single destroy seen here is the master's. The stayer's own attempt had no effect on the
    // copy.
    EXPECT_EQ(stayer.Destroys().size(), 1u);
    EXPECT_EQ(stayer.Destroys()[0].sender, 1);
}

INSTANTIATE_TEST_SUITE_P(Cleanup, OwnerLeavesTest,
                         ::testing::Values(CleanupCase{"Cleaned", true}, CleanupCase{"Kept", false}),
                         [](const ::testing::TestParamInfo<CleanupCase>& info) {
                             return std::string(info.param.label);
                         });

// The client is master as actor 1, the owner is 2 and the other peer 3. Neither the master role
// nor a made-up sender may stand in for ownership.
TEST_F(InstantiationTest, OnlyTheOwnerDestroysAnObjectOfAPlayerStillInTheRoom) {
    CreateRoom();
    ScriptedPeer& owner = StandIn().AddPeer("Owner");
    ASSERT_TRUE(owner.JoinRoom("Room"));
    ScriptedPeer& other = StandIn().AddPeer("Other");
    ASSERT_TRUE(other.JoinRoom("Room"));
    const int id = owner.Instantiate("Soldier", {});
    runtime.StepFrames(1);
    Ref<NetworkView> copy(Client().FindView(id));
    ASSERT_TRUE(copy);

    testing::LogCapture log;
    other.Destroy(id);
    // A forged sender does not help either.
    other.SendRaw(
        SendRoomMessageOperation{RpcTarget::Others, RoomEnvelope{owner.ActorNumber(), DestroyMessage{id}}});
    // Refused by the call itself, and nothing is sent to the room.
    EXPECT_FALSE(Client().Destroy(copy->GetGameObject())) << "the master is no owner while the owner is here";
    runtime.StepFrames(1);
    EXPECT_TRUE(copy);
    // The owner heard of none of the three attempts, and the copy lived through the frame in which
    // they would have taken effect.
    EXPECT_TRUE(owner.Destroys().empty());
    EXPECT_TRUE(log.Contains("may not destroy view"));

    // The same request from the owner goes through, and the other peer is told.
    owner.Destroy(id);
    runtime.StepFrames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(other.Destroys().size(), 1u);
}

// An actor's ids come from its own block: a peer cannot make objects under another's ids, nor claim
// an object for somebody else.
TEST_F(InstantiationTest, InstantiationsWithIdsOutsideTheSendersBlockOrAForgedOwnerAreRejected) {
    CreateRoom();
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.JoinRoom("Room"));
    testing::LogCapture log;

    // The peer is actor 2 but uses id ViewIdsPerActor + 50, which lies in the block of actor 1.
    // The instantiation is dropped and no view gets that id.
    peer.SendRaw(SendRoomMessageOperation{
        RpcTarget::Others,
        RoomEnvelope{0, InstantiateMessage{"Soldier", {}, {}, 1 * ViewIdsPerActor + 50, 1}}});
    // This id, 2 * ViewIdsPerActor + 60, lies in the peer's own block, so the block check passes
    // and only the sender in the envelope, 1, is untrue.
    const int forgedOwner = peer.ActorNumber() * ViewIdsPerActor + 60;
    peer.SendRaw(SendRoomMessageOperation{
        RpcTarget::Others, RoomEnvelope{1, InstantiateMessage{"Soldier", {}, {}, forgedOwner, 1}}});
    runtime.StepFrames(1);

    EXPECT_EQ(Client().FindView(1 * ViewIdsPerActor + 50), nullptr);
    EXPECT_TRUE(log.Contains("outside its block; dropped"));
    // The object is built, but its owner is the player who really sent it. Taking the envelope's
    // word would make it look like the client's own.
    NetworkView* made = Client().FindView(forgedOwner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->OwnerActorNumber(), peer.ActorNumber());
    EXPECT_FALSE(made->IsMine());
}

// Copies of the room just left stay in their scene until it goes; the next room, whose players may use
// the same actor numbers and so the same view ids, must not collide with them.
TEST_F(InstantiationTest, ViewsOfARoomLeftBehindDoNotBlockTheSameIdsInTheNextRoom) {
    ScriptedPeer& first = StandIn().AddPeer("First");
    ASSERT_TRUE(first.CreateRoom("One", {}));
    JoinPeersRoom(first);
    const int oldId = first.Instantiate("Soldier", {});
    runtime.StepFrames(1);
    Ref<NetworkView> leftBehind(Client().FindView(oldId));
    ASSERT_TRUE(leftBehind);
    // The client's own object is kept as well, since mistaking it for a current one would be a
    // different error from mistaking a peer's copy.
    Ref<NetworkView> ownLeftBehind(Client().Instantiate("Soldier", {}, {})->GetComponent<NetworkView>());

    ASSERT_TRUE(Client().LeaveRoom());
    runtime.StepFrames(1);
    ScriptedPeer& second = StandIn().AddPeer("Second");
    ASSERT_TRUE(second.CreateRoom("Two", {}));
    ASSERT_TRUE(Client().JoinRoom("Two"));
    runtime.StepFrames(1);
    const int newId = second.Instantiate("Soldier", {});
    // The rest depends on this clash: each peer created its room and is actor 1 there, so both
    // first ids are ViewIdsPerActor + 1.
    ASSERT_EQ(newId, oldId) << "same actor number in the new room, same first id";
    runtime.StepFrames(1);

    NetworkView* copy = Client().FindView(newId);
    ASSERT_NE(copy, nullptr);
    // Looking up the id must give the new room's copy, although the old object with the same id
    // still exists.
    EXPECT_NE(copy, leftBehind.Get());
    EXPECT_EQ(copy->Owner()->NickName(), "Second");
    EXPECT_FALSE(leftBehind->IsOwnerActive()) << "its owner's actor number means somebody else here";
    EXPECT_FALSE(leftBehind->Owner().has_value());
    // The client is actor 2 in both rooms, so comparing actor numbers alone would wrongly call
    // this object its own.
    EXPECT_FALSE(ownLeftBehind->IsMine()) << "made in the room left, under this client's old actor number";
}

TEST_F(InstantiationTest, UnknownTemplatesAndInstantiatingOutsideARoomMakeNothing) {
    testing::LogCapture log;
    // No connection has been made yet; the result is null with a log entry, so callers have to
    // check it.
    EXPECT_EQ(Client().Instantiate("Soldier", {}, {}), nullptr);
    EXPECT_TRUE(log.Contains("Instantiate(Soldier) outside a room"));

    CreateRoom();
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.JoinRoom("Room"));
    EXPECT_EQ(Client().Instantiate("NoSuchTemplate", {}, {}), nullptr);
    peer.Instantiate("NoSuchTemplate", {});
    runtime.StepFrames(1);
    // One entry comes from the client's own call and one from the peer's message: both paths
    // report an unknown template and carry on.
    EXPECT_EQ(log.CountContaining("No template NoSuchTemplate"), 2);
    // The template is looked up before the room is told, so a failed local instantiation is not
    // announced to the peers.
    EXPECT_TRUE(peer.Instantiations().empty());
}

}  // namespace
}  // namespace engine::realtime::test
