/*
 * Checks how positions and rotations of networked objects travel from their owner to the copies.
 * An owner sends at the serialization rate and only while the pose changes, plus once for a
 * newcomer; a copy accepts a pose only from its owner, as identified by the sender the service
 * stamps. The tests move objects, step frames and read what the scripted peers received or where
 * the copy stands, clearing the peers' lists first when only later traffic should count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

class TransformSyncTest : public RealtimeTest {
  protected:
    void SetUp() override {
        peer = &StandIn().AddPeer("Peer");
        ASSERT_TRUE(peer->CreateRoom("Room", {}));
        other = &StandIn().AddPeer("Other");
        ASSERT_TRUE(other->JoinRoom("Room"));
        JoinPeersRoom(*peer);
        // Ten sends a second at 60 frames a second means one every six frames; the frame counts in
        // these tests rest on that.
        Client().SetSerializationRate(10);
    }

    ScriptedPeer* peer = nullptr;
    ScriptedPeer* other = nullptr;
};

TEST_F(TransformSyncTest, AnOwnedViewSendsItsPoseWhenItMovesAtTheSerializationRate) {
    GameObject& soldier = *Client().Instantiate("Soldier", {0, 0, 0}, {});
    const int id = soldier.GetComponent<NetworkView>()->ViewId();
    runtime.StepFrames(1);  // a newcomer's first round sends everything once
    peer->ClearReceived();

    // One second at 60 frames, moving every frame: ten updates, the last one the last pose sent.
    for (int frame = 0; frame < 60; ++frame) {
        soldier.GetTransform().SetPosition({static_cast<float>(frame), 0, 0});
        runtime.StepFrames(1);
    }
    const auto updates = peer->Transforms();
    // One more or less is allowed, because the loop may begin anywhere within a send interval.
    EXPECT_NEAR(static_cast<double>(updates.size()), 10.0, 1.0);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back().sender, Client().LocalActorNumber());
    EXPECT_EQ(updates.back().states.at(0).viewId, id);
    // The object ends at 59 and sends every six frames, so the last update must lie well above 50.
    EXPECT_GT(updates.back().states.at(0).position.x, 50.f);

    // Standing still sends nothing more, once the last pose went out.
    runtime.StepFrames(6);
    EXPECT_EQ(peer->Transforms().back().states.at(0).position, soldier.GetTransform().Position());
    peer->ClearReceived();
    // Half a second covers about five send turns, all of which must stay silent.
    runtime.StepFrames(30);
    EXPECT_TRUE(peer->Transforms().empty());

    // A newcomer makes the owner send its pose once, moving or not.
    ScriptedPeer& late = StandIn().AddPeer("Late");
    ASSERT_TRUE(late.JoinRoom("Room"));
    runtime.StepFrames(2);
    ASSERT_EQ(late.Transforms().size(), 1u);
    EXPECT_EQ(late.Transforms()[0].states.at(0).position, soldier.GetTransform().Position());
}

TEST_F(TransformSyncTest, ACopyTakesItsOwnersPoseAndIgnoresEveryoneElse) {
    const int id = peer->Instantiate("Soldier", {0, 0, 0});
    runtime.StepFrames(1);
    Transform& copy = Client().FindView(id)->GetTransform();

    // The pose is taken over in full within one frame, with no gradual approach to wait for.
    peer->SendTransform(id, {4, 0, 2}, Quaternion::Euler(0, 90, 0));
    runtime.StepFrames(1);
    EXPECT_EQ(copy.Position(), (Vector3{4, 0, 2}));
    // The angle is converted to a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(copy.EulerAngles().y, 90.f, 1e-3f);

    // First an open attempt by a player who is not the owner, then one that claims the owner's
    // number. The two positions differ, so a failure shows which one got through.
    other->SendTransform(id, {-9, 0, -9});
    other->SendRaw(SendRoomMessageOperation{
        RpcTarget::Others, RoomEnvelope{peer->ActorNumber(), TransformSyncMessage{{{id, {-7, 0, -7}, {}}}}}});
    runtime.StepFrames(1);
    EXPECT_EQ(copy.Position(), (Vector3{4, 0, 2})) << "only the owner moves it, forged or not";
}

TEST_F(TransformSyncTest, TheOwnersOwnObjectIsNeverMovedFromOutsideAndUnsyncedViewsStayQuiet) {
    GameObject& soldier = *Client().Instantiate("Soldier", {1, 0, 1}, {});
    const int id = soldier.GetComponent<NetworkView>()->ViewId();
    GameObject& crate = *Client().Instantiate("Crate", {0, 0, 0}, {});
    // Aimed at the client's own soldier by a player who does not own it; it must stay at its
    // starting point.
    peer->SendRaw(SendRoomMessageOperation{RpcTarget::Others,
                                           RoomEnvelope{0, TransformSyncMessage{{{id, {9, 9, 9}, {}}}}}});
    runtime.StepFrames(1);
    EXPECT_EQ(soldier.GetTransform().Position(), (Vector3{1, 0, 1}));

    peer->ClearReceived();
    crate.GetTransform().SetPosition({5, 5, 5});
    // Twelve frames are two send intervals, so a crate that did synchronise would have had its
    // turn.
    runtime.StepFrames(12);
    for (const auto& update : peer->Transforms()) {
        for (const TransformState& state : update.states) {
            EXPECT_EQ(state.viewId, id) << "the crate does not synchronise its transform";
        }
    }
}

}  // namespace
}  // namespace engine::realtime::test
