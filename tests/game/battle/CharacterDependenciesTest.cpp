/*
 * Drives the hub that ties a soldier's components together, by setting its reactive states and
 * looking at what follows. A state change runs handlers that can change other states, the
 * animator, the collider and the layer, and IsRefused answers from the states as they then stand.
 * Healing also raises a lock that outlives it by about a second, so several tests advance the
 * clock to just before and just after that moment. The online tests add a room with a scripted
 * peer and read which calls reach it, depending on who owns the soldier.
 */
#include "game/battle/character/CharacterDependencies.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Characters::CharacterAction;
using Script::Characters::CharacterDependencies;
using Script::Utils::Reactive;
using soldier_testing::SoldierTest;

class CharacterDependenciesTest : public SoldierTest {
  protected:
    // Members are initialised in the order of their declaration, so soldier has to stay declared
    // first: the hub and the animator are both looked up from it.
    CharacterDependenciesTest()
        : soldier(Spawn()), hub(Hub(soldier)), animator(*soldier.GetComponent<engine::Animator>()) {}

    engine::GameObject& soldier;
    CharacterDependencies& hub;
    engine::Animator& animator;
};

TEST_F(CharacterDependenciesTest, WakingFindsTheSiblingsTheMountAndTheIdentity) {
    EXPECT_EQ(hub.transform, &soldier.GetTransform());
    EXPECT_EQ(hub.animator.Get(), &animator);
    EXPECT_EQ(hub.rigidbody.Get(), soldier.GetComponent<engine::KinematicBody>());
    EXPECT_EQ(hub.enemyAudio.Get(), soldier.GetComponent<engine::AudioSource>());
    EXPECT_EQ(hub.genericCollider.Get(), soldier.GetComponent<engine::CapsuleCollider>());
    EXPECT_EQ(hub.characterHealth.Get(), soldier.GetComponent<Script::Characters::CharacterHealth>());
    EXPECT_EQ(hub.networkView.Get(), soldier.GetComponent<engine::realtime::NetworkView>());
    EXPECT_EQ(hub.characterFlag.Get(), soldier.GetComponent<Script::Characters::CharacterFlagController>());
    ASSERT_TRUE(hub.weapons);
    // The link runs both ways: the mount found by the hub must point back to the same hub.
    EXPECT_EQ(hub.weapons->Dependencies(), &hub);
    EXPECT_EQ(hub.hashCode, soldier.InstanceId());
    EXPECT_FALSE(hub.isHasAiComponent);
    EXPECT_EQ(soldier.Layer(), engine::LayerMask::NameToLayer("Shootable"));
    // Rules out layer 0 and a negative result, which the equality above would accept if both sides
    // gave the same value.
    EXPECT_GT(soldier.Layer(), 0);

    engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
    EXPECT_TRUE(Hub(bot).isHasAiComponent);
    EXPECT_NE(Hub(bot).hashCode, hub.hashCode);
}

TEST_F(CharacterDependenciesTest, StatesStartFalseAndBothEventsCanBeRaisedAtOnce) {
    for (const Reactive<bool>* state : {&hub.IsDead, &hub.IsJumpingObstacle, &hub.IsAiming, &hub.IsReloading,
                                        &hub.IsHealing, &hub.IsLockedByHealing, &hub.IsSwingingGrenade}) {
        EXPECT_FALSE(state->Value());
    }
    // The one listener on each event was attached during the spawn, since the test has added none.
    EXPECT_EQ(hub.OnThrowGrenade.ListenerCount(), 1);
    EXPECT_EQ(hub.OnPickObject.ListenerCount(), 1);
    // There is nothing to compare afterwards; the test is that raising both events on a fresh
    // soldier completes.
    hub.OnThrowGrenade.Invoke();
    hub.OnPickObject.Invoke(Script::Enums::PickableObjects::Ammo);
}

// One state at a time, against every action: true where the state refuses the action.
struct RefusalRow {
    const char* state;
    // A pointer to member lets one loop set a different state for each row on whichever hub it is
    // given.
    Reactive<bool> CharacterDependencies::*field;
    bool fire, reload, firstAid, grenade, jump, aim, move;
};

// The columns follow the bools of RefusalRow. Reloading, for instance, blocks first aid, grenade
// and jump but leaves fire, reload, aim and move open. The healing row shows a combined result,
// because setting IsHealing raises IsLockedByHealing too; the row after it has the lock alone,
// which still allows fire, jump and move.
const RefusalRow RefusalTable[] = {
    {"dead", &CharacterDependencies::IsDead, true, true, true, true, false, true, true},
    {"jumping", &CharacterDependencies::IsJumpingObstacle, true, true, true, true, true, true, true},
    {"reloading", &CharacterDependencies::IsReloading, false, false, true, true, true, false, false},
    {"healing", &CharacterDependencies::IsHealing, true, true, true, true, true, true, true},
    {"locked by healing", &CharacterDependencies::IsLockedByHealing, false, true, true, true, false, true,
     false},
    {"swinging grenade", &CharacterDependencies::IsSwingingGrenade, true, true, true, true, false, true,
     false},
};

TEST_F(CharacterDependenciesTest, EachStateRefusesTheActionsOfItsColumn) {
    // The order must match that of expected below, since the two arrays are compared by index.
    const CharacterAction actions[] = {CharacterAction::StartFire,    CharacterAction::Reload,
                                       CharacterAction::UseFirstAid,  CharacterAction::StartGrenadeSwing,
                                       CharacterAction::JumpObstacle, CharacterAction::ToggleAiming,
                                       CharacterAction::Move};
    for (const CharacterAction action : actions) {
        EXPECT_FALSE(hub.IsRefused(action)) << "nothing set, action " << static_cast<int>(action);
    }
    for (const RefusalRow& row : RefusalTable) {
        // A new soldier for each row keeps the state of one row from adding its refusals to the
        // next.
        engine::GameObject& fresh = Spawn();
        CharacterDependencies& character = Hub(fresh);
        (character.*row.field).SetValue(true);
        const bool expected[] = {row.fire, row.reload, row.firstAid, row.grenade,
                                 row.jump, row.aim,    row.move};
        for (std::size_t i = 0; i < std::size(actions); ++i) {
            EXPECT_EQ(character.IsRefused(actions[i]), expected[i])
                << row.state << ", action " << static_cast<int>(actions[i]);
        }
    }
}

TEST_F(CharacterDependenciesTest, DeathClearsTheOtherStatesInOrderAndTakesTheCharacterOutOfFire) {
    hub.IsAiming.SetValue(true);
    hub.IsReloading.SetValue(true);
    // Starting to heal ends the aiming set above and raises the lock, so three states are left for
    // death to clear.
    hub.IsHealing.SetValue(true);
    ASSERT_TRUE(hub.IsLockedByHealing.Value());

    std::vector<std::string> cleared;
    // The handlers are attached after the setup, so the list holds only the changes that death
    // causes.
    hub.IsAiming.Changed += [&](bool) { cleared.push_back("aiming"); };
    hub.IsReloading.Changed += [&](bool) { cleared.push_back("reloading"); };
    hub.IsHealing.Changed += [&](bool) { cleared.push_back("healing"); };
    hub.IsLockedByHealing.Changed += [&](bool) { cleared.push_back("locked"); };

    hub.IsDead.SetValue(true);

    // Aiming already ended when healing started.
    EXPECT_EQ(cleared, (std::vector<std::string>{"reloading", "healing", "locked"}));
    EXPECT_FALSE(hub.IsHealing.Value());
    EXPECT_FALSE(hub.IsLockedByHealing.Value());
    // With the collider off and the layer back to Default, the body no longer counts as a
    // Shootable target.
    EXPECT_FALSE(hub.genericCollider->Enabled());
    EXPECT_EQ(soldier.Layer(), engine::LayerMask::NameToLayer("Default"));
    EXPECT_FALSE(animator.GetBool("Reload"));
    EXPECT_FALSE(animator.GetBool("Healing"));
}

TEST_F(CharacterDependenciesTest, DeathWhileHealingLeavesTheLockOffWhenItsTimerFires) {
    hub.IsHealing.SetValue(true);
    hub.IsDead.SetValue(true);
    int lockChanges = 0;
    // Attached after death has already cleared the lock, so a count above zero could only come
    // from a late timer.
    hub.IsLockedByHealing.Changed += [&](bool) { ++lockChanges; };
    // Longer than the one-second release delay, so a timer left running would have fired by now.
    runtime.Advance(1.5);
    EXPECT_FALSE(hub.IsLockedByHealing.Value());
    EXPECT_EQ(lockChanges, 0);
}

TEST_F(CharacterDependenciesTest, HealingEndsAimingAndKeepsAimRefusedUntilASecondAfterIt) {
    hub.IsAiming.SetValue(true);
    ASSERT_TRUE(animator.GetBool("Aim"));

    hub.IsHealing.SetValue(true);
    EXPECT_FALSE(hub.IsAiming.Value());
    EXPECT_FALSE(animator.GetBool("Aim"));
    EXPECT_TRUE(animator.GetBool("Healing"));
    EXPECT_TRUE(hub.IsRefused(CharacterAction::ToggleAiming));

    // Two seconds of healing do not use up the delay, which starts when healing ends.
    runtime.Advance(2.0);
    hub.IsHealing.SetValue(false);
    EXPECT_FALSE(animator.GetBool("Healing"));
    EXPECT_TRUE(hub.IsLockedByHealing.Value());

    // 0.95 s is just short of the release and 0.95 + 0.1 = 1.05 s just past it, which brackets the
    // one-second delay.
    runtime.Advance(0.95);
    EXPECT_TRUE(hub.IsRefused(CharacterAction::ToggleAiming));
    runtime.Advance(0.1);
    EXPECT_FALSE(hub.IsLockedByHealing.Value());
    EXPECT_FALSE(hub.IsRefused(CharacterAction::ToggleAiming));
}

TEST_F(CharacterDependenciesTest, ASecondHealingRestartsTheLockRelease) {
    hub.IsHealing.SetValue(true);
    hub.IsHealing.SetValue(false);
    runtime.Advance(0.6);
    hub.IsHealing.SetValue(true);
    hub.IsHealing.SetValue(false);
    // 1.2 s have passed since the first healing ended but only 0.6 s since the second. The further
    // 0.5 s below makes 1.1 s, enough for the restarted release.
    runtime.Advance(0.6);  // the first release would have fired by now
    EXPECT_TRUE(hub.IsLockedByHealing.Value());
    runtime.Advance(0.5);
    EXPECT_FALSE(hub.IsLockedByHealing.Value());
}

TEST_F(CharacterDependenciesTest, AimAndReloadAreMirroredIntoTheAnimator) {
    hub.IsAiming.SetValue(true);
    hub.IsReloading.SetValue(true);
    EXPECT_TRUE(animator.GetBool("Aim"));
    EXPECT_TRUE(animator.GetBool("Reload"));
    hub.IsAiming.SetValue(false);
    hub.IsReloading.SetValue(false);
    EXPECT_FALSE(animator.GetBool("Aim"));
    EXPECT_FALSE(animator.GetBool("Reload"));
}

TEST_F(CharacterDependenciesTest, ADestroyedHubLetsGoOfEveryHandlerAndItsLockTimer) {
    // The token does two jobs: its use count shows how many handler copies are still alive, and
    // its value counts how often they were called.
    auto token = std::make_shared<int>(0);
    for (Reactive<bool>* state : {&hub.IsDead, &hub.IsJumpingObstacle, &hub.IsAiming, &hub.IsReloading,
                                  &hub.IsHealing, &hub.IsLockedByHealing, &hub.IsSwingingGrenade}) {
        state->Changed += [token](bool) { ++*token; };
    }
    hub.OnThrowGrenade.AddListener([token] { ++*token; });
    hub.OnPickObject.AddListener([token](Script::Enums::PickableObjects) { ++*token; });
    hub.IsHealing.SetValue(true);
    // Taken while healing is on, before the release timer exists, so the one extra timer below is
    // the lock release.
    const std::size_t timersBefore = runtime->StreamTimers().Pending();
    hub.IsHealing.SetValue(false);
    ASSERT_EQ(runtime->StreamTimers().Pending(), timersBefore + 1) << "the lock release is pending";
    // Only more than one holder is required, since how many copies the handlers make is not the
    // point.
    const long holders = token.use_count();
    ASSERT_GT(holders, 1);
    const int heard = *token;

    engine::Objects::Destroy(soldier);
    Frames();
    // Back to the local variable alone: the handlers on the states and events are gone, and their
    // captures with them.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_LE(runtime->StreamTimers().Pending(), timersBefore) << "the release timer went with the hub";
    // Runs past the moment of the release; a surviving timer would change the lock and be heard
    // through the token.
    runtime.Advance(1.5);
    EXPECT_EQ(*token, heard);
}

// An online battle: this client in a room with one scripted peer.
class CharacterDependenciesOnlineTest : public SoldierTest {
  protected:
    // Joining happens in the constructor, so the room and the peer are there before a test creates
    // a soldier.
    CharacterDependenciesOnlineTest() : peer(&JoinRoomWithPeer()) {}

    engine::realtime::ScriptedPeer* peer = nullptr;
};

TEST_F(CharacterDependenciesOnlineTest, TheOwnerTellsTheCopiesOfReloadsAndMagazineCounts) {
    // Creating the soldier through this client makes it the owner, which the IsMine check confirms
    // before anything is sent.
    engine::GameObject* own =
        engine::realtime::RealtimeClient::Instance().Instantiate(Script::Content::MainPlayerTemplate, {}, {});
    ASSERT_NE(own, nullptr);
    CharacterDependencies& hub = Hub(*own);
    ASSERT_TRUE(hub.IsMine());

    hub.IsReloading.SetValue(true);
    hub.OnMagazineAmmoChanged(17);
    Frames();

    const auto reloads = peer->CallsNamed("OnReloading");
    // Exactly one call is expected, so sending the same change twice would fail as well.
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0].call.args, std::vector<engine::realtime::Value>{true});
    const auto magazines = peer->CallsNamed("SetMagazineAmmo");
    ASSERT_EQ(magazines.size(), 1u);
    EXPECT_EQ(magazines[0].call.args, std::vector<engine::realtime::Value>{17});
}

TEST_F(CharacterDependenciesOnlineTest, ACopySendsNothingOfItsOwn) {
    // Here the peer creates the soldier, so what appears on this side after a frame is a copy
    // owned by someone else.
    const int viewId = peer->Instantiate(Script::Content::MainPlayerTemplate, {});
    Frames();
    engine::realtime::NetworkView* view = engine::realtime::RealtimeClient::Instance().FindView(viewId);
    ASSERT_NE(view, nullptr);
    CharacterDependencies& copy = Hub(view->GetGameObject());
    EXPECT_FALSE(copy.IsMine());

    // Drops whatever arrived during the setup, so the empty list below speaks only for the two
    // changes that follow.
    peer->ClearReceived();
    copy.IsReloading.SetValue(true);
    copy.OnMagazineAmmoChanged(3);
    Frames();
    EXPECT_TRUE(peer->Calls().empty());
}

}  // namespace
