/*
 * Kills soldiers in a networked battle and checks who removes them: the owner's client destroys
 * its own character and the peer hears of it, while the copy of another client's character stays.
 * Each test joins a room with a scripted peer, gets its soldier from one side or the other, calls
 * Death directly and advances the clock. In both, the death must leave the loss count, the match
 * result and the loader untouched.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/ScriptedPeer.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/content/Characters.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/battle/SoldierTestFixture.h"
#include "tests/game/battle/menus/BattleMenusFixture.h"

namespace menus_testing {
namespace {

using Script::Characters::CharacterDependencies;
using Script::Enums::MatchMode;
using Script::Managers::GameState;

// This client and one scripted peer in a room of a one-against-one battle, the loader as a stand-in.
class OnlineDeathTest : public soldier_testing::SoldierTest {
  protected:
    // The runtime belongs to the base class, so it exists by the time the body calls Use(), as
    // ScratchDevice requires.
    OnlineDeathTest() : _battle(MatchMode::TeamMatch, Script::Enums::Team::A) {
        _device.Use();
        UseLoaderStandIn();
    }

    // The soldier without its installer, which would remove a soldier the test leaves uninstalled.
    static CharacterDependencies& Soldier(engine::GameObject& object) {
        if (auto* installer = object.GetComponent<Script::CharacterView::CharacterViewInstaller>()) {
            engine::Objects::Destroy(*installer);
        }
        return Hub(object);
    }

    // Calls Death directly instead of dealing damage, so the moment of death is exact and does not
    // depend on health or armour.
    static void Kill(CharacterDependencies& character) {
        character.GetComponent<Script::Characters::CharacterHealth>()->Death(
            character.GetTransform().Position());
    }

    void ExpectNothingCountedOrDecided() {
        EXPECT_EQ(Script::Utils::ProjectPrefsV2::Player::LosesWithoutAds(), 0);
        EXPECT_FALSE(GameState::CurrentBattleInfo->MatchResult().has_value());
        EXPECT_EQ(_loaded.LoaderPasses(), 0);
    }

    ScratchDevice _device;
    soldier_testing::ScopedBattle _battle;
    LoadedScenes _loaded;
};

TEST_F(OnlineDeathTest, TheOwnCharacterLeavesTheRoomThreeSecondsAfterItsDeath) {
    engine::realtime::ScriptedPeer& peer = JoinRoomWithPeer();
    engine::GameObject* object = engine::realtime::RealtimeClient::Instance().Instantiate(
        Script::Content::MainPlayerTemplate, {}, engine::Quaternion::Identity());
    ASSERT_NE(object, nullptr);
    // A Ref reads as false once its target is destroyed, so it can still be tested after the
    // removal.
    const engine::Ref<CharacterDependencies> player(Soldier(*object));
    Frames(2);
    ASSERT_TRUE(player->IsMine());
    // Read now, because the character is already destroyed when the peer's record is compared with
    // it.
    const int viewId = player->networkView->ViewId();
    Kill(*player);

    // The two advances bracket the 3 s mark: still there at 2.9 s, gone by 3.1 s.
    runtime.Advance(2.9);
    EXPECT_TRUE(player);
    EXPECT_TRUE(peer.Destroys().empty());
    runtime.Advance(0.2);
    EXPECT_FALSE(player) << "destroyed here";
    ASSERT_EQ(peer.Destroys().size(), 1u) << "and on the other clients";
    EXPECT_EQ(peer.Destroys()[0].viewId, viewId);
    ExpectNothingCountedOrDecided();
}

TEST_F(OnlineDeathTest, TheCopyOfAnotherClientsCharacterIsLeftToItsOwner) {
    engine::realtime::ScriptedPeer& peer = JoinRoomWithPeer();
    const int viewId = peer.Instantiate(Script::Content::MainPlayerTemplate, {3.f, 0.f, 0.f});
    Frames(2);
    engine::realtime::NetworkView* view = nullptr;
    // The peer's call gives back only a view id, so the local copy is found by comparing that id
    // with the views in the scene.
    for (auto* candidate : engine::Objects::FindObjectsOfType<engine::realtime::NetworkView>()) {
        if (candidate->ViewId() == viewId) {
            view = candidate;
        }
    }
    ASSERT_NE(view, nullptr) << "the peer's soldier has its copy here";
    const engine::Ref<CharacterDependencies> copy(Soldier(view->GetGameObject()));
    ASSERT_FALSE(copy->IsMine());
    Kill(*copy);

    // One second beyond the owner's three, so a removal scheduled on this client would have
    // happened by now.
    runtime.Advance(4.0);
    EXPECT_TRUE(copy);
    EXPECT_NE(copy->GetComponent<engine::realtime::NetworkView>(), nullptr);
    ExpectNothingCountedOrDecided();
}

}  // namespace
}  // namespace menus_testing
