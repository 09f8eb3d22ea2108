#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

// The client names its network templates ("Soldier") and room scenes ("Map"); peers name the rest.
class AllowedRemoteContentTest : public RealtimeTest {
  protected:
    // Secret is registered as a loadable scene, so a refusal in these tests comes from the list
    // and not from an unknown name. Scene syncing is switched on because the room-wide load tests
    // need the client to follow the master.
    AllowedRemoteContentTest() {
        SceneRegistry::Register("Secret", [] { GameObject::Create("SecretRoot"); });
        Client().SetAllowedNetworkTemplates({"Soldier"});
        Client().SetAllowedRoomScenes({"Map"});
        Client().SetAutomaticallySyncScene(true);
    }

    int RootsNamed(std::string_view name) {
        int count = 0;
        for (GameObject* root : SceneManager::GetActiveScene().RootObjects()) {
            count += root->Name() == name ? 1 : 0;
        }
        return count;
    }

    // Stops after 20 frames even if the queue is still held, so a load that never ends shows up as
    // a failed scene check instead of a hanging test.
    void RunUntilLoaded() {
        for (int i = 0; i < 20 && Client().IsMessageQueueHeld(); ++i) {
            runtime.StepFrames(1);
        }
    }

    testing::LogCapture log;
};

TEST_F(AllowedRemoteContentTest, ARemoteInstantiationOfAnythingButANetworkTemplateIsRefusedAndLogged) {
    struct Case {
        const char* templatePath;
        // How many view ids the peer claims for the object: Crate has a second view on its lid,
        // hence 2.
        int views;
        bool built;
    };
    const std::vector<Case> cases = {
        {"Soldier", 1, true},
        {"Crate", 2, false},      // registered here, but no network template
        {"../Secret", 1, false},  // no template at all
        {"", 1, false},
    };
    CreateRoom();
    ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.JoinRoom("Room"));
    runtime.StepFrames(1);

    for (const Case& c : cases) {
        // Emptied for each case, so the count of exactly one error below belongs to this template
        // alone.
        log.Clear();
        const int id = peer.Instantiate(c.templatePath, {}, {}, c.views);
        // The call follows the instantiation in the same frame. For Soldier its arrival shows that
        // the new object is reachable at once; for a refused template it addresses an id that has
        // no view.
        peer.Rpc(id, "OnStartFire", RpcTarget::Others);
        runtime.StepFrames(1);

        NetworkView* view = Client().FindView(id);
        EXPECT_EQ(view != nullptr, c.built) << c.templatePath;
        if (!c.built) {
            // The client created the room and is actor 1, so the peer that joined next is the
            // actor 2 of the message.
            EXPECT_EQ(
                log.Count(LogLevel::Error,
                          fmt::format("[RealtimeClient] Instantiation of {} from actor 2 refused: not a "
                                      "network template",
                                      c.templatePath)),
                1)
                << c.templatePath;
            EXPECT_EQ(RootsNamed(c.templatePath), 0) << c.templatePath;
        } else {
            // The check above does not stop the test on failure; this one does, before the view is
            // dereferenced.
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetComponent<CallReceiver>()->received,
                      (std::vector<std::string>{"OnStartFire"}));
        }
    }
    EXPECT_EQ(RootsNamed("Crate"), 0);
}

// What the room replays to a joiner passes the same check as what arrives live.
TEST_F(AllowedRemoteContentTest, AReplayedInstantiationOfAForeignTemplateIsRefusedToo) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    // Both objects are made before the client joins, so it can only learn of them from the room's
    // replay. The Soldier after the Crate shows that one refusal does not end the replay.
    const int crate = master.Instantiate("Crate", {}, {}, 2);
    const int soldier = master.Instantiate("Soldier", {});

    JoinPeersRoom(master);
    runtime.StepFrames(1);

    EXPECT_EQ(Client().FindView(crate), nullptr);
    EXPECT_NE(Client().FindView(soldier), nullptr);
    EXPECT_EQ(log.CountContaining("Instantiation of Crate from actor 1 refused"), 1);
}

TEST_F(AllowedRemoteContentTest, APeerMastersRoomWideLoadOfASceneOutsideTheListIsRefusedAndLogged) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    JoinPeersRoom(master);

    master.LoadLevel("Secret");
    runtime.StepFrames(2);
    // The queue is held while a scene loads, so a free queue together with the unchanged scene
    // name means no load was begun.
    EXPECT_FALSE(Client().IsMessageQueueHeld());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
    EXPECT_EQ(
        log.Count(
            LogLevel::Error,
            "[RealtimeClient] Room-wide load of Secret from the master refused: not a scene of the room"),
        1);

    // A listed scene from the same master still loads, so the earlier refusal leaves later loads
    // working.
    master.LoadLevel("Map");
    runtime.StepFrames(1);
    RunUntilLoaded();
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Map");
}

TEST_F(AllowedRemoteContentTest, AJoinerDoesNotFollowTheRoomIntoASceneOutsideTheList) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    // The load precedes the join, so the client meets Secret as the room's current scene. That
    // path logs a different message from the live load.
    master.LoadLevel("Secret");

    JoinPeersRoom(master);
    runtime.StepFrames(2);

    // Only the scene is turned down: the join itself stands and messages keep flowing.
    EXPECT_TRUE(Client().InRoom());
    EXPECT_FALSE(Client().IsMessageQueueHeld());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "[RealtimeClient] The room's scene Secret refused: not a scene of the room"),
              1);
}

// Without a list (the engine's own default) every registered template and scene is taken.
TEST_F(RealtimeTest, WithoutAListEveryRegisteredTemplateAndSceneIsTaken) {
    Client().SetAutomaticallySyncScene(true);
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    JoinPeersRoom(master);
    // The same two-view Crate that is refused under the fixture with lists is built here.
    const int crate = master.Instantiate("Crate", {}, {}, 2);
    runtime.StepFrames(1);
    EXPECT_NE(Client().FindView(crate), nullptr);
    EXPECT_TRUE(Client().IsAllowedRoomScene("Hangar"));
    EXPECT_TRUE(Client().IsAllowedNetworkTemplate("anything"));
}

}  // namespace
}  // namespace engine::realtime::test
