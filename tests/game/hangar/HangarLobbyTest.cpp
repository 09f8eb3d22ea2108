/*
 * Opens the hangar scene with the multiplayer setting on and then off, and checks that its lobby
 * ends up connected to the room service under the player's name, or stays disconnected.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/realtime/RealtimeClient.h"
#include "game/battle/flow/LobbyManager.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using engine::realtime::ClientState;
using engine::realtime::RealtimeClient;
using Script::Managers::LobbyManager;
using Script::Utils::ProjectPrefsV2;

class HangarLobbyTest : public hangar_testing::HangarSceneTest {
  protected:
    static LobbyManager* Lobby() {
        // The lookup is by object name in the loaded scene, so it needs OpenHangar first. An
        // absent object gives null, which is why both tests assert on the result before they use
        // it.
        engine::GameObject* object = engine::GameObject::Find(Script::Content::LobbyManagerName);
        return object != nullptr ? object->GetComponent<LobbyManager>() : nullptr;
    }
};

// The backend's settings decide, as they stood when the hangar was built.
TEST_F(HangarLobbyTest, TheHangarsLobbyConnectsToTheRoomServiceWhenTheServerAllowsMultiplayer) {
    ASSERT_TRUE(ProjectPrefsV2::Settings::AllowMultiPlayer()) << "the backend's default";
    OpenHangar();

    ASSERT_NE(Lobby(), nullptr);
    EXPECT_TRUE(Lobby()->AllowMultiPlayer());
    EXPECT_EQ(RealtimeClient::Instance().State(), ClientState::ConnectedToMaster);
    EXPECT_EQ(RealtimeClient::Instance().NickName(), ProjectPrefsV2::Player::Name());
}

TEST_F(HangarLobbyTest, TheHangarStaysOfflineWhenTheServerDisallowsMultiplayer) {
    // This has to come before OpenHangar, since the scene load is where the lobby would start
    // connecting.
    ProjectPrefsV2::Settings::SetAllowMultiPlayer(false);
    OpenHangar();

    ASSERT_NE(Lobby(), nullptr);
    EXPECT_FALSE(Lobby()->AllowMultiPlayer());
    EXPECT_EQ(RealtimeClient::Instance().State(), ClientState::Disconnected);
}

}  // namespace
