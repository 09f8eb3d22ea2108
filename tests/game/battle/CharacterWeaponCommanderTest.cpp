/*
 * Checks when the main player's fire button is locked and which soldiers get a commander at all. A
 * test spawns a soldier, installs a weapon through its mount, flips the reactive flags on the
 * soldier's hub and then reads fireLocked or the number of shots. The install has to come first,
 * because the commander and the active weapon are both looked up on the mount afterwards. The
 * later tests replace a weapon in the middle of a state and compare an own soldier with a peer's
 * copy.
 */
#include "game/battle/character/CharacterWeaponCommander.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/ScriptedPeer.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Characters::CharacterDependencies;
using Script::Characters::CharacterWeapon;
using Script::Characters::WeaponMountPoint;
using Script::Player::CharacterWeaponCommander;
using soldier_testing::SoldierTest;

constexpr int Kar98kId = 4;

// One of the four states that lock the main player's trigger.
struct LockState {
    const char* name;
    // A pointer to member lets one test body drive a different flag of whichever hub it is given,
    // as hub.*state.
    Script::Utils::Reactive<bool> CharacterDependencies::*state;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LockState; without it a failing case would be printed as raw bytes.
void PrintTo(const LockState& lock, std::ostream* out) {
    *out << lock.name;
}

// Each row becomes its own test case. The names end up in test names, so they must be unique and
// hold no spaces or punctuation.
const LockState LockStates[] = {
    {"Healing", &CharacterDependencies::IsHealing},
    {"Dead", &CharacterDependencies::IsDead},
    {"JumpingObstacle", &CharacterDependencies::IsJumpingObstacle},
    {"SwingingGrenade", &CharacterDependencies::IsSwingingGrenade},
};

class CharacterWeaponCommanderTest : public SoldierTest {
  protected:
    // The own main player offline, its weapon installed as the installer does.
    engine::GameObject& MainPlayer() {
        engine::GameObject& soldier = Spawn(Script::Content::MainPlayerTemplate);
        // The third argument asks for a commander; the same soldier installed with false gets
        // none.
        Hub(soldier).weapons->InstallWeapon(Kar98kId, 1, true, false);
        return soldier;
    }

    static WeaponMountPoint& Mount(engine::GameObject& soldier) { return *Hub(soldier).weapons; }
    // Looks up the active weapon at each call, so after another install it answers the new one. A
    // weapon must be installed before the call.
    static CharacterWeapon& Weapon(engine::GameObject& soldier) { return *Mount(soldier).ActiveWeapon; }
    // Counts shots by how often the shot sound has played.
    static int Shots(engine::GameObject& soldier) { return Weapon(soldier).shootSound->PlayCount(); }
};

class CharacterWeaponLockTest : public CharacterWeaponCommanderTest,
                                public ::testing::WithParamInterface<LockState> {};

TEST_P(CharacterWeaponLockTest, TheStateLocksTheFireButtonWhileItHolds) {
    engine::GameObject& soldier = MainPlayer();
    CharacterDependencies& hub = Hub(soldier);
    CharacterWeaponCommander* commander = Mount(soldier).MainPlayerWeaponCommander();
    ASSERT_NE(commander, nullptr);
    EXPECT_EQ(commander->Weapon(), &Weapon(soldier));
    EXPECT_FALSE(commander->fireLocked);

    (hub.*GetParam().state).SetValue(true);
    // No frame runs between the flag and this check: the lock has to change inside SetValue.
    EXPECT_TRUE(commander->fireLocked);
    commander->OnFireButtonDown();
    Frames(3);
    EXPECT_FALSE(Weapon(soldier).IsFiring());
    EXPECT_EQ(Shots(soldier), 0);
    // Releases the ignored press, so that the shots below can only come from the second one.
    commander->OnFireButtonUp();

    (hub.*GetParam().state).SetValue(false);
    EXPECT_FALSE(commander->fireLocked);
    commander->OnFireButtonDown();
    Frames(3);
    EXPECT_TRUE(Weapon(soldier).IsFiring());
    EXPECT_GT(Shots(soldier), 0);
    commander->OnFireButtonUp();
    EXPECT_FALSE(Weapon(soldier).IsFiring());
}

// The lambda puts the state into the test name, so a failure ends in /Healing rather than /0.
INSTANTIATE_TEST_SUITE_P(States, CharacterWeaponLockTest, ::testing::ValuesIn(LockStates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterWeaponCommanderTest, TheLockHoldsUntilEveryStateHasEnded) {
    engine::GameObject& soldier = MainPlayer();
    CharacterDependencies& hub = Hub(soldier);
    CharacterWeaponCommander& commander = *Mount(soldier).MainPlayerWeaponCommander();

    hub.IsSwingingGrenade.SetValue(true);
    hub.IsJumpingObstacle.SetValue(true);
    // The first state ends while the second still holds. A lock that merely copied the latest
    // change would open here.
    hub.IsSwingingGrenade.SetValue(false);
    EXPECT_TRUE(commander.fireLocked) << "still jumping";
    hub.IsJumpingObstacle.SetValue(false);
    EXPECT_FALSE(commander.fireLocked);

    // Reloading and aiming are no fire lock.
    hub.IsReloading.SetValue(true);
    hub.IsAiming.SetValue(true);
    EXPECT_FALSE(commander.fireLocked);
}

TEST_F(CharacterWeaponCommanderTest,
       AWeaponInstalledDuringAStateIsLockedAtOnceAndFollowsOnlyTheNewCommander) {
    engine::GameObject& soldier = MainPlayer();
    CharacterDependencies& hub = Hub(soldier);
    CharacterWeaponCommander& first = *Mount(soldier).MainPlayerWeaponCommander();

    // Healing starts before the install, so the new commander sees no change of the flag and must
    // take up its current value.
    hub.IsHealing.SetValue(true);
    Mount(soldier).InstallWeapon(Kar98kId, 1, true, false);
    CharacterWeaponCommander* second = Mount(soldier).MainPlayerWeaponCommander();
    ASSERT_NE(second, nullptr);
    // Were both the same object, the opposite expectations at the end could not both hold.
    ASSERT_NE(second, &first);
    EXPECT_TRUE(second->fireLocked);

    hub.IsHealing.SetValue(false);
    EXPECT_FALSE(second->fireLocked);
    EXPECT_TRUE(first.fireLocked) << "the put-away weapon's binder is no longer driven";
}

TEST_F(CharacterWeaponCommanderTest, ABotOrAWeaponInstalledForNoMainPlayerGetsNoCommander) {
    engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
    Mount(bot).InstallWeapon(Kar98kId, 1, false, false);
    EXPECT_EQ(Mount(bot).MainPlayerWeaponCommander(), nullptr);
    // The weapon itself is searched too, so a commander that exists but is not reported by the
    // mount would also fail.
    EXPECT_EQ(Weapon(bot).GetComponent<CharacterWeaponCommander>(), nullptr);

    // The template is the main player's this time, so only the false in the install can keep the
    // commander away.
    engine::GameObject& soldier = Spawn(Script::Content::MainPlayerTemplate);
    Mount(soldier).InstallWeapon(Kar98kId, 1, false, false);
    EXPECT_EQ(Mount(soldier).MainPlayerWeaponCommander(), nullptr);
    EXPECT_EQ(Weapon(soldier).GetComponent<CharacterWeaponCommander>(), nullptr);
}

// This client in a room with one scripted peer.
class CharacterWeaponCommanderInRoomTest : public CharacterWeaponCommanderTest {
  protected:
    // Joining in the constructor puts this client in the room before a test body creates its first
    // soldier.
    CharacterWeaponCommanderInRoomTest() : peer(&JoinRoomWithPeer()) {}

    engine::realtime::ScriptedPeer* peer = nullptr;
};

TEST_F(CharacterWeaponCommanderInRoomTest, OnlyTheOwnMainPlayerGetsACommanderInARoom) {
    engine::GameObject* own =
        engine::realtime::RealtimeClient::Instance().Instantiate(Script::Content::MainPlayerTemplate, {}, {});
    ASSERT_NE(own, nullptr);
    Mount(*own).InstallWeapon(Kar98kId, 1, true, false);
    ASSERT_NE(Mount(*own).MainPlayerWeaponCommander(), nullptr);
    Hub(*own).IsSwingingGrenade.SetValue(true);
    EXPECT_TRUE(Mount(*own).MainPlayerWeaponCommander()->fireLocked);

    const int viewId = peer->Instantiate(Script::Content::MainPlayerTemplate, {5.f, 0.f, 0.f});
    // The peer's soldier appears here only once a frame has run, so the view is looked up after
    // it.
    Frames();
    engine::realtime::NetworkView* view = engine::realtime::RealtimeClient::Instance().FindView(viewId);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->IsMine());
    engine::GameObject& copy = view->GetGameObject();
    // Template and arguments equal those of the own soldier above, which leaves ownership as the
    // only difference.
    Mount(copy).InstallWeapon(Kar98kId, 1, true, false);
    EXPECT_EQ(Mount(copy).MainPlayerWeaponCommander(), nullptr);
    EXPECT_EQ(Weapon(copy).GetComponent<CharacterWeaponCommander>(), nullptr);
    // The copy's states lock nothing, and its trigger still answers the remote calls.
    Hub(copy).IsHealing.SetValue(true);
    // Healing has to end before the trigger is pulled, since the mount refuses to fire while it
    // holds.
    Hub(copy).IsHealing.SetValue(false);
    Mount(copy).StartFire();
    EXPECT_TRUE(Weapon(copy).IsFiring());
}

}  // namespace
