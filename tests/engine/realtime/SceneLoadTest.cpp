/*
 * Checks how a scene load and the room's message queue work together. A load that the client
 * starts, or follows from the master, holds incoming messages; once the new scene has woken the
 * queue is released, and the next frame delivers what waited. Scenes, networked objects and
 * callbacks write to one shared journal, so their relative order can be compared as a single list.
 * Tests that wait for a load therefore run FramesUntilReleased and then step one more frame before
 * looking for objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

// Records the moment a networked object woke, in the same journal as the scenes.
class ArrivalMarker : public Component {
  public:
    // The scene name is read at the moment of waking, so an object built too early would name the
    // old scene in the journal.
    void Awake() override {
        // The journal pointer is static and shared with the scenes' marker; without one set, the
        // object wakes silently.
        if (WakeMarker::journal != nullptr) {
            WakeMarker::journal->push_back("object woke in " + GetGameObject().GetScene()->Name());
        }
    }
};

class SceneLoadTest : public RealtimeTest {
  protected:
    SceneLoadTest() {
        // The template gives a copy a view to be found by, a marker that notes its waking, and a
        // receiver that shows whether calls reached it.
        Resources::RegisterTemplate("Marked", [](GameObject& root) {
            root.AddComponent<NetworkView>();
            root.AddComponent<ArrivalMarker>();
            root.AddComponent<CallReceiver>();
        });
        WakeMarker::journal = &journal;
        // Synchronisation is on before a test enters a room; the one test that wants it off
        // switches it back first.
        Client().SetAutomaticallySyncScene(true);
    }

    // Runs frames until the client's scene load has finished, at most `frames`.
    int FramesUntilReleased(int frames = 20) {
        int ran = 0;
        while (Client().IsMessageQueueHeld() && ran < frames) {
            runtime.StepFrames(1);
            ++ran;
        }
        return ran;
    }
};

// The master loads the map for the room; what the others send meanwhile must land in the new scene,
// after it woke, not in the old one that the load is about to destroy.
TEST_F(SceneLoadTest, MessagesArrivingDuringTheMastersLoadWaitUntilTheNewSceneHasWoken) {
    CreateRoom();
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.JoinRoom("Room"));
    runtime.StepFrames(1);

    // The hold begins inside this call, before a frame has run, so nothing can slip into the old
    // scene in between.
    Client().LoadLevel("Map");
    EXPECT_TRUE(Client().IsMessageQueueHeld());
    EXPECT_EQ(peer.LevelName(), "Map");
    const int id = peer.Instantiate("Marked", {});
    peer.Rpc(id, "SetMagazineAmmo", RpcTarget::Others, {30});

    // Without the hold this one frame would have been enough to build the object.
    runtime.StepFrames(1);
    EXPECT_EQ(Client().FindView(id), nullptr) << "held while the load runs";
    // More than zero shows that the load was still running after the frame above, so the missing
    // view was really caused by the hold.
    EXPECT_GT(FramesUntilReleased(), 0);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Map");
    EXPECT_EQ(Client().FindView(id), nullptr) << "released for the next frame's delivery";

    runtime.StepFrames(1);
    NetworkView* copy = Client().FindView(id);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<CallReceiver>()->received, (std::vector<std::string>{"SetMagazineAmmo 30"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"scene Map woke", "object woke in Map"}));
    // A few extra frames give a late teardown of the old scene the chance to take the object with
    // it.
    runtime.StepFrames(5);
    EXPECT_NE(Client().FindView(id), nullptr) << "still there: it was not made in the old scene";
}

// A joiner follows the master into its map; the buffered objects of the room are built only after the
// map woke, so the load does not destroy them.
TEST_F(SceneLoadTest, AClientJoiningAfterTheMastersLoadFollowsItThenBuildsTheRoomsObjects) {
    // Starting in a third scene makes the move to Map visible.
    runtime.LoadScene("Hangar");
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    // The load comes before the object, because a master's load makes the room forget the objects
    // made earlier.
    master.LoadLevel("Map");
    const int id = master.Instantiate("Marked", {});
    master.Rpc(id, "SetMagazineAmmo", RpcTarget::OthersBuffered, {12});
    // Drops what Hangar wrote, leaving only what happens from the join on.
    journal.clear();

    ConnectClient();
    ASSERT_TRUE(Client().JoinRoom("Room"));
    runtime.StepFrames(1);
    ASSERT_TRUE(Client().InRoom());
    // Joining alone starts the load, since the room already carries a level name.
    EXPECT_TRUE(Client().IsMessageQueueHeld());
    FramesUntilReleased();
    runtime.StepFrames(1);

    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Map");
    NetworkView* copy = Client().FindView(id);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<CallReceiver>()->received, (std::vector<std::string>{"SetMagazineAmmo 12"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"scene Map woke", "object woke in Map"}));
}

TEST_F(SceneLoadTest, WhatWasSentBeforeTheLoadArrivesBeforeItAndWhatCameAfterWaits) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    JoinPeersRoom(master);
    const int before = master.Instantiate("Marked", {});
    runtime.StepFrames(1);
    // Points into the old scene and may be read only until that scene is destroyed.
    CallReceiver* oldCopy = Client().FindView(before)->GetComponent<CallReceiver>();
    journal.clear();

    // The order of sending is the point here: a call, the load, an object, then a newcomer. All of
    // it is waiting before the next frame, which must deliver the call and stop at the load.
    master.Rpc(before, "SetMagazineAmmo", RpcTarget::Others, {1});
    master.LoadLevel("Map");
    const int after = master.Instantiate("Marked", {});
    ScriptedPeer& newcomer = StandIn().AddPeer("Newcomer");
    ASSERT_TRUE(newcomer.JoinRoom("Room"));
    ListenToCallbacks();

    runtime.StepFrames(1);
    EXPECT_EQ(oldCopy->received, (std::vector<std::string>{"SetMagazineAmmo 1"}))
        << "delivered in the old scene";
    EXPECT_TRUE(Client().IsMessageQueueHeld());
    FramesUntilReleased();
    ListenToCallbacks();  // the journal of the old scene went with it
    runtime.StepFrames(1);

    EXPECT_EQ(Client().FindView(before), nullptr) << "the old scene's objects went with it";
    EXPECT_NE(Client().FindView(after), nullptr);
    // The newcomer is player 3, after the master and the client. Its callback comes last because
    // it joined after the object was made.
    EXPECT_EQ(journal, (std::vector<std::string>{"scene Map woke", "object woke in Map",
                                                 "OnPlayerEnteredRoom 3 Newcomer"}))
        << "callbacks wait with the messages";
    // The master made two objects, but the newcomer joined after the load and is told only of the
    // second.
    EXPECT_EQ(newcomer.Instantiations().size(), 1u) << "the room forgot the old scene's objects";
}

TEST_F(SceneLoadTest, WithoutSceneSynchronisationTheClientStaysAndNothingIsHeld) {
    // Must come before joining, while the constructor's setting has not yet had any effect.
    Client().SetAutomaticallySyncScene(false);
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    JoinPeersRoom(master);
    master.LoadLevel("Map");
    const int id = master.Instantiate("Marked", {});
    runtime.StepFrames(1);
    EXPECT_FALSE(Client().IsMessageQueueHeld());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
    // With nothing held, a single frame is enough for the object to appear, in the scene the
    // client was already in.
    EXPECT_NE(Client().FindView(id), nullptr);
}

TEST_F(SceneLoadTest, OnlyTheMastersLoadReachesTheRoom) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    ScriptedPeer& other = StandIn().AddPeer("Other");
    ASSERT_TRUE(other.JoinRoom("Room"));
    JoinPeersRoom(master);
    testing::LogCapture log;

    // The service turns this down and logs it, so the client never hears of a level to follow.
    other.LoadLevel("Map");
    runtime.StepFrames(1);
    EXPECT_FALSE(Client().IsMessageQueueHeld());
    EXPECT_TRUE(log.Contains("is not the master of room Room"));

    // The client, not master either, loads only for itself.
    Client().LoadLevel("Map");
    FramesUntilReleased();
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Map");
    // Both the other player's refused load and the client's local one leave the room's level name
    // empty, so later joiners have nothing to follow.
    EXPECT_EQ(master.LevelName(), "");
    EXPECT_EQ(StandIn().FindRoom("Room")->levelName, "");
}

TEST_F(SceneLoadTest, AnUnknownSceneIsRefusedWithoutHoldingAnything) {
    CreateRoom();
    testing::LogCapture log;
    // The client is the room's master here, so an accepted name would have gone to the room; the
    // unknown scene is refused before that and before the hold.
    Client().LoadLevel("Nowhere");
    EXPECT_FALSE(Client().IsMessageQueueHeld());
    EXPECT_TRUE(log.Contains("LoadLevel(Nowhere): no such scene"));
    EXPECT_TRUE(StandIn().FindRoom("Room")->levelName.empty());
}

}  // namespace
}  // namespace engine::realtime::test
