#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "game/battle/character/AnimatorConstants.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/battle/character/ExplosionController.h"
#include "game/battle/character/NetworkPlayer.h"
#include "game/battle/character/RemoteCallGuard.h"
#include "game/foundation/MatchModeExtensions.h"
#include "tests/game/battle/RemoteCallsTestFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::realtime::RemoteCallMessage;
using engine::realtime::RoomEnvelope;
using engine::realtime::RpcTarget;
using engine::realtime::ScriptedPeer;
using engine::realtime::SendRoomMessageOperation;
using engine::realtime::Value;
using remote_calls_testing::ConfigArgs;
using remote_calls_testing::Kar98kDamage;
using remote_calls_testing::RemoteCallsTest;
using Script::Characters::CharacterGrenade;
using Script::Characters::CharacterJumpObstacle;
using Script::Enums::Team;
using Script::NetworkPlayer::RemoteCallGuard;
using Script::Utils::AnimatorConstants;

// Builds the argument list of "TakeDamage" in the receiver's order. Position and kind both matter,
// since the call is dropped when either does not match: index 2 is the critical flag, index 5 the
// shooter's view id and index 6 the main player flag.
std::vector<Value> Hit(int damage, Vector3 point, bool isExplosion, int attackerViewId,
                       bool fromMainPlayer = false) {
    return {damage, point, false, isExplosion, false, attackerViewId, fromMainPlayer};
}

// What a copy shows of the calls that drive it.
struct CopyState {
    int health = 0;
    // StateOf() puts -1 here when there is no active weapon, which keeps that case apart from an
    // empty magazine.
    int magazine = 0;
    int grenades = 0;
    int kits = 0;
    bool dead = false;
    bool reloading = false;
    bool firing = false;
    bool swinging = false;
    bool jumping = false;
    bool healing = false;
    bool installed = false;
    // Shows a hit that changes no number: a call with damage 0 leaves health as it was but still
    // adds a sound.
    int hitSounds = 0;

    // The defaulted comparison covers every field, so a field added later is compared without
    // further work. It must also be filled in StateOf(), which lists its values by position.
    bool operator==(const CopyState&) const = default;
};

// GoogleTest finds this function by argument lookup and uses it in failure messages, so it has to
// stay in the namespace of the struct.
void PrintTo(const CopyState& s, std::ostream* out) {
    *out << "health " << s.health << ", magazine " << s.magazine << ", grenades " << s.grenades << ", kits "
         << s.kits << ", dead " << s.dead << ", reloading " << s.reloading << ", firing " << s.firing
         << ", swinging " << s.swinging << ", jumping " << s.jumping << ", healing " << s.healing
         << ", installed " << s.installed << ", hit sounds " << s.hitSounds;
}

class RemoteCallsOnCopiesTest : public RemoteCallsTest {
  protected:
    CopyState StateOf(GameObject& soldier) {
        auto& hub = Hub(soldier);
        // A soldier that has not been configured may have no weapons yet, so the pointer is tested
        // before it is followed and the weapon may come out null.
        auto* weapon = hub.weapons ? hub.weapons->ActiveWeapon.Get() : nullptr;
        // Values are given by position in the order of the struct's fields. Several neighbours
        // share a type, so two swapped lines would compile and mislabel the printed state.
        return CopyState{
            Health(soldier).CurrentHealth.Value(),
            weapon != nullptr ? weapon->currentAmmoInMagazine.Value() : -1,
            soldier.GetComponent<CharacterGrenade>()->CurrentGrenadeCount.Value(),
            Health(soldier).CurrentFirstAidCount.Value(),
            hub.IsDead.Value(),
            hub.IsReloading.Value(),
            weapon != nullptr && weapon->IsFiring(),
            hub.IsSwingingGrenade.Value(),
            hub.IsJumpingObstacle.Value(),
            hub.IsHealing.Value(),
            soldier.GetComponent<Script::CharacterView::CharacterViewInstaller>()->IsInstalled(),
            HitSounds(soldier),
        };
    }

    // What this client sent through the view `viewId`: each call's method and target.
    static std::vector<std::pair<std::string, RpcTarget>> SentThrough(int viewId) {
        // Filters the recorded messages by view and keeps their sending order. The record goes
        // back to the last ClearClientOperations(), so callers clear it first to limit the result
        // to their own steps.
        std::vector<std::pair<std::string, RpcTarget>> sent;
        for (const auto& [call, target] : SentMessages<RemoteCallMessage>()) {
            if (call.viewId == viewId) {
                sent.emplace_back(call.method, target);
            }
        }
        return sent;
    }
};

// ---- bullets ------------------------------------------------------------------------------------------

TEST_F(RemoteCallsOnCopiesTest, TheShootersClientSendsOneTakeDamagePerHitThatEveryClientAppliesOnce) {
    Enter(true);
    GameObject& copy = Copy(*owner, {0.f, 0.f, 3.f});
    GameObject& own = Own({0.f, 0.f, 0.f});
    Frames();
    // Spawning and configuring have already sent calls to both peers; clearing leaves just those
    // caused by the shot.
    owner->ClearReceived();
    stranger->ClearReceived();

    Weapon(own).Shoot();
    runtime.Advance(0.3);
    Frames(3);

    // Both peers must see exactly one call, the soldier's owner as well as the bystander.
    for (ScriptedPeer* peer : {owner, stranger}) {
        const auto calls = peer->CallsNamed("TakeDamage");
        ASSERT_EQ(calls.size(), 1u) << peer->NickName();
        EXPECT_EQ(calls[0].call.viewId, ViewIdOf(copy)) << "through the view of the one who is hit";
        const std::vector<Value>& args = calls[0].call.args;
        ASSERT_EQ(args.size(), 7u);
        EXPECT_EQ(args[0], Value(Kar98kDamage));
        EXPECT_EQ(args[1].GetKind(), Value::Kind::Vector3);
        // The view of the call names the victim, so the shooter has to travel in the arguments.
        EXPECT_EQ(args[5], Value(ViewIdOf(own)));
        EXPECT_EQ(args[6], Value(false));
    }
    // The call goes to all, the sender included, and damage is taken when it comes back. Applying
    // it at the moment of the hit as well would cost twice the damage.
    EXPECT_EQ(Health(copy).CurrentHealth.Value(), 1000 - Kar98kDamage) << "applied here once, on its return";
    EXPECT_EQ(HitSounds(copy), 1);
    EXPECT_EQ(Refusals(), 0);
}

TEST_F(RemoteCallsOnCopiesTest, ACopysBulletHitSendsNothingHereAndItsOwnersCallBringsTheDamage) {
    Enter(false);
    GameObject& own = Own({0.f, 0.f, 0.f});
    GameObject& shooter = Copy(*owner, {0.f, 0.f, 3.f});
    Frames();
    // Remembered to prove later that the copy really fired; otherwise, the absence of a sent hit
    // would say nothing.
    const int emittedBefore = Weapon(shooter).bullets->EmittedCount();
    engine::realtime::RealtimeStandIn::Current().ClearClientOperations();

    // Firing is switched on and off by the owner's calls, and the half second between them gives
    // the copy time to shoot.
    owner->Rpc(ViewIdOf(shooter), "OnStartFire", RpcTarget::Others);
    runtime.Advance(0.5);
    owner->Rpc(ViewIdOf(shooter), "OnStopFire", RpcTarget::Others);
    Frames(3);
    EXPECT_GT(Weapon(shooter).bullets->EmittedCount(), emittedBefore) << "the copy fired at the own soldier";
    EXPECT_TRUE(Sent("TakeDamage").empty()) << "this client does not own the shooter";
    EXPECT_EQ(Health(own).CurrentHealth.Value(), 1000);

    // The hit is now reported by the shooter's owner, through the view of this client's own
    // soldier.
    owner->Rpc(ViewIdOf(own), "TakeDamage", RpcTarget::All,
               Hit(Kar98kDamage, own.GetTransform().Position(), false, ViewIdOf(shooter)));
    Frames();
    EXPECT_EQ(Health(own).CurrentHealth.Value(), 1000 - Kar98kDamage);
}

// ---- explosions ---------------------------------------------------------------------------------------

TEST_F(RemoteCallsOnCopiesTest, TheMasterSendsAGrenadeHitToAllAndAppliesItOnceItself) {
    Enter(true);
    GameObject& copy = Copy(*owner, {0.f, 0.f, 0.f});
    Frames();
    owner->ClearReceived();

    // The copy's own grenade: its flight and explosion are computed on every client, the damage only here.
    ExplodeAt({0.f, 0.f, 5.f}).SetExplosionOwner(ViewIdOf(copy), false);
    // The explosion goes off 5 units from the copy, and this client, being master, has to send the
    // damage.
    Frames(5);
    const auto calls = owner->CallsNamed("TakeDamage");
    ASSERT_EQ(calls.size(), 1u);
    // The expected damage comes from the game's own function for a distance of 5, so a changed
    // damage curve does not break the test.
    const int damage = *Script::Weapons::ExplosionController::DamageValueAt(5.f);
    // Compares the whole argument list at once, including the explosion flag and the thrower's
    // view id.
    EXPECT_EQ(calls[0].call.args, Hit(damage, copy.GetTransform().Position(), true, ViewIdOf(copy)));
    EXPECT_EQ(Health(copy).CurrentHealth.Value(), 1000 - damage);
    EXPECT_EQ(HitSounds(copy), 1);
}

TEST_F(RemoteCallsOnCopiesTest, AThrowersOwnGrenadeIsAppliedOnlyWhenTheMastersCallComes) {
    Enter(false);
    GameObject& own = Own({0.f, 0.f, 0.f});
    Frames();
    engine::realtime::RealtimeStandIn::Current().ClearClientOperations();

    // Neither owning the thrower nor computing the explosion is enough to deal damage: this client
    // is not the master here.
    ExplodeAt({0.f, 0.f, 5.f}).SetExplosionOwner(ViewIdOf(own), false);
    Frames(5);
    EXPECT_TRUE(Sent("TakeDamage").empty());
    EXPECT_EQ(Health(own).CurrentHealth.Value(), 1000);

    // The named thrower is this client's soldier while the sender is the other peer. Explosions
    // are accepted from the master whoever threw them, so health drops from 1000 to 600.
    owner->Rpc(ViewIdOf(own), "TakeDamage", RpcTarget::All,
               Hit(400, own.GetTransform().Position(), true, ViewIdOf(own)));
    Frames();
    EXPECT_EQ(Health(own).CurrentHealth.Value(), 600);
}

// ---- configuration, magazine and reload ---------------------------------------------------------------

TEST_F(RemoteCallsOnCopiesTest, TheConfigurationOfSlotZeroCarriesIdMinusOneWithEveryValueInItsKind) {
    Enter(true);
    GameObject& first = Own({0.f, 0.f, 0.f}, 0);
    // Any slot other than 0 is of interest here: slot 4 is sent as 4, while slot 0 is sent as -1.
    GameObject& second = Own({5.f, 0.f, 0.f}, 4);
    Frames();

    // Returns the arguments of the first configuration call for a soldier. When none was received,
    // the list is empty, so the comparison fails with a readable message instead of reading past
    // the end.
    const auto FirstConfigOf = [&](GameObject& soldier) {
        for (const auto& call : owner->CallsNamed("SetConfigFromNetwork")) {
            if (call.call.viewId == ViewIdOf(soldier)) {
                return call.call.args;
            }
        }
        return std::vector<Value>{};
    };
    std::vector<Value> expected = ConfigArgs(Team::A, 1000, 0, -1);
    expected[13] = Value(false);  // the own soldier is no bot
    EXPECT_EQ(FirstConfigOf(first), expected);
    // The two configurations differ in this one value, so the same expected list is reused.
    expected[14] = Value(4);
    EXPECT_EQ(FirstConfigOf(second), expected);
}

TEST_F(RemoteCallsOnCopiesTest, ACopysReloadShowsUntilOnReloadingFalseAndItsMagazineFollowsTheOwner) {
    Enter(false);
    GameObject& copy = Copy(*owner, {0.f, 0.f, 3.f});
    const int id = ViewIdOf(copy);
    // Whatever was sent while the copy was set up is forgotten, so the last check covers the
    // mirrored reload alone.
    engine::realtime::RealtimeStandIn::Current().ClearClientOperations();

    owner->Rpc(id, "SetMagazineAmmo", RpcTarget::Others, {3});
    Frames();
    EXPECT_EQ(Weapon(copy).currentAmmoInMagazine.Value(), 3);
    // The hub mirrors the magazine in a property of its own, which has to follow the weapon's
    // value.
    EXPECT_EQ(Hub(copy).weapons->ActiveWeaponMagazine.Value(), 3);

    owner->Rpc(id, "OnReloading", RpcTarget::Others, {true});
    Frames();
    EXPECT_TRUE(Hub(copy).IsReloading.Value());
    EXPECT_TRUE(Hub(copy).animator->GetBool(AnimatorConstants::Reload));
    // Three seconds pass without a word from the owner. A copy that ended its reload by a timer
    // would fail here.
    runtime.Advance(3.0);
    EXPECT_TRUE(Hub(copy).IsReloading.Value()) << "a copy's reload ends with its owner's word";

    // Both calls arrive in the same frame: the end of the reload first, then the new magazine of
    // 5.
    owner->Rpc(id, "OnReloading", RpcTarget::Others, {false});
    owner->Rpc(id, "SetMagazineAmmo", RpcTarget::Others, {5});
    Frames();
    EXPECT_FALSE(Hub(copy).IsReloading.Value());
    EXPECT_FALSE(Hub(copy).animator->GetBool(AnimatorConstants::Reload));
    EXPECT_EQ(Weapon(copy).currentAmmoInMagazine.Value(), 5);
    EXPECT_TRUE(Weapon(copy).IsAfterReloadLocked()) << "the weapon's lock after a reload";
    // The weapon's lock runs on local time and needs no further call; after 1.1 seconds it is gone
    // and the weapon may shoot.
    runtime.Advance(1.1);
    EXPECT_FALSE(Weapon(copy).IsAfterReloadLocked());
    EXPECT_TRUE(Weapon(copy).TimeToShoot.Value());
    EXPECT_TRUE(SentThrough(id).empty()) << "a copy tells nobody of what it mirrors";
}

// ---- the calls of NetworkPlayer -----------------------------------------------------------------------

TEST_F(RemoteCallsOnCopiesTest, TheOwnersFiringGrenadeJumpAndHealingCallsDriveTheCopy) {
    Enter(false);
    GameObject& copy = Copy(*owner, {0.f, 0.f, 3.f});
    const int id = ViewIdOf(copy);
    auto& hub = Hub(copy);
    auto& grenade = *copy.GetComponent<CharacterGrenade>();
    // Starts an empty record, so the final check covers all that the copy does in this test.
    engine::realtime::RealtimeStandIn::Current().ClearClientOperations();

    owner->Rpc(id, "OnStartFire", RpcTarget::Others);
    Frames();
    EXPECT_TRUE(Weapon(copy).IsFiring());
    owner->Rpc(id, "OnStopFire", RpcTarget::Others);
    Frames();
    EXPECT_FALSE(Weapon(copy).IsFiring());

    owner->Rpc(id, "OnSwingGrenade", RpcTarget::Others);
    Frames();
    EXPECT_TRUE(hub.IsSwingingGrenade.Value());
    owner->Rpc(id, "OnCancelGrenade", RpcTarget::Others);
    Frames();
    EXPECT_FALSE(hub.IsSwingingGrenade.Value());
    // Cancelling costs nothing: both grenades are still there. The launch further down takes the
    // count to 1.
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 2);

    // Swing and launch are delivered together, so the copy must handle them in sending order
    // within one frame.
    owner->Rpc(id, "OnSwingGrenade", RpcTarget::Others);
    owner->Rpc(id, "OnLaunchGrenade", RpcTarget::Others);
    Frames();
    EXPECT_FALSE(hub.IsSwingingGrenade.Value());
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 1);
    runtime.Advance(0.3);
    bool flying = false;
    // The grenades are children of one shared object and are looked through for an active one, so
    // it does not matter which of them was thrown.
    for (int i = 0; i < Grenades().GetTransform().ChildCount(); ++i) {
        flying = flying || GrenadeAt(i).GetGameObject().ActiveSelf();
    }
    EXPECT_TRUE(flying) << "the copy's grenade flies here too";

    owner->Rpc(id, "OnJumpObstacle", RpcTarget::Others);
    Frames();
    EXPECT_TRUE(hub.IsJumpingObstacle.Value());
    // No remote call ends a jump. The test calls this method itself, standing in for the end of
    // the jump.
    copy.GetComponent<CharacterJumpObstacle>()->JumpCompleted();
    EXPECT_FALSE(hub.IsJumpingObstacle.Value());

    // Takes the copy from 1000 to 700 so that healing has something to restore.
    owner->Rpc(id, "TakeDamage", RpcTarget::All, Hit(300, copy.GetTransform().Position(), false, id));
    Frames();
    ASSERT_EQ(Health(copy).CurrentHealth.Value(), 700);
    owner->Rpc(id, "OnHealing", RpcTarget::Others);
    Frames();
    EXPECT_TRUE(hub.IsHealing.Value());
    EXPECT_EQ(Health(copy).CurrentFirstAidCount.Value(), 0);
    // The kit is used up at once, but how much health has come back after these frames is left
    // open, so any rise passes.
    EXPECT_GT(Health(copy).CurrentHealth.Value(), 700);

    EXPECT_TRUE(SentThrough(id).empty()) << "a copy tells nobody of what it mirrors";
    EXPECT_EQ(Refusals(), 0);
}

TEST_F(RemoteCallsOnCopiesTest, OnlyTheOwningClientTellsTheOthersOfWhatItsSoldierDoes) {
    Enter(false);
    GameObject& own = Own({0.f, 0.f, 0.f});
    GameObject& copy = Copy(*owner, {20.f, 0.f, 20.f});
    Frames();

    // Runs one fixed series of actions directly on a soldier. It is used for both soldiers
    // unchanged, so a difference in what is sent can come only from who owns them. The damage
    // before the first aid gives it something to heal.
    const auto Act = [](GameObject& soldier) {
        auto& hub = Hub(soldier);
        auto& grenade = *soldier.GetComponent<CharacterGrenade>();
        hub.weapons->StartFire();
        hub.weapons->StopFire();
        grenade.StartGrenadeSwing();
        grenade.CancelGrenade();
        grenade.StartGrenadeSwing();
        grenade.StartGrenadeFly(false, hub.team);
        soldier.GetComponent<CharacterJumpObstacle>()->MakeJump();
        soldier.GetComponent<CharacterJumpObstacle>()->JumpCompleted();
        Health(soldier).TakeDamage(100, {}, false, false, true, 0, false);
        Health(soldier).UseFirstAid();
    };
    engine::realtime::RealtimeStandIn::Current().ClearClientOperations();
    Act(own);
    Act(copy);
    Frames();

    // Ending the jump and taking the direct hit have no entry, because neither sends a call of
    // this list through the soldier's view.
    const std::vector<std::pair<std::string, RpcTarget>> expected = {
        {"OnStartFire", RpcTarget::Others},    {"OnStopFire", RpcTarget::Others},
        {"OnSwingGrenade", RpcTarget::Others}, {"OnCancelGrenade", RpcTarget::Others},
        {"OnSwingGrenade", RpcTarget::Others}, {"OnLaunchGrenade", RpcTarget::Others},
        {"OnJumpObstacle", RpcTarget::Others}, {"OnHealing", RpcTarget::Others},
    };
    std::vector<std::pair<std::string, RpcTarget>> sent;
    for (const auto& call : SentThrough(ViewIdOf(own))) {
        // Ammunition and configuration updates can fall between the actions, so they are left out
        // to let the rest be compared in exact order.
        if (call.first != "SetMagazineAmmo" && call.first != "SetConfigFromNetwork") {
            sent.push_back(call);
        }
    }
    EXPECT_EQ(sent, expected);
    // Nothing is filtered for the copy: not even a magazine update may go out through its view.
    EXPECT_TRUE(SentThrough(ViewIdOf(copy)).empty());
}

// ---- what a receiver refuses --------------------------------------------------------------------------

// How a forged state call is made: by the stranger under its own name, or with the owner written in as
// the sender (which the relay overwrites).
enum class Forgery { StrangerSends, StrangerClaimsToBeTheOwner };

struct ForgedStateCase {
    // Becomes part of the generated test's name, so it must be unique and hold only characters
    // GoogleTest allows there.
    const char* name;
    const char* method;
    std::vector<Value> args;
    // What the owner does first, so that the forged call would have something to change.
    std::function<void(ScriptedPeer& owner, int viewId, Vector3 position)> before;
};

void PrintTo(const ForgedStateCase& c, std::ostream* out) {
    *out << c.name;
}

class ForgedStateCallTest : public RemoteCallsOnCopiesTest,
                            public ::testing::WithParamInterface<std::tuple<ForgedStateCase, Forgery>> {};

// Runs one state call twice over, once per way of sending it. The owner's preparation is delivered
// first and the snapshot taken after it, so the comparison isolates the stranger's call. Unchanged
// state alone could also mean a lost message, hence the check for the logged refusal.
TEST_P(ForgedStateCallTest, ChangesNothingAndLogsOneWarning) {
    const auto& [c, forgery] = GetParam();
    Enter(false);
    GameObject& copy = Copy(*owner, {0.f, 0.f, 3.f});
    const int id = ViewIdOf(copy);
    // An empty std::function converts to false, so cases without preparation skip the call.
    if (c.before) {
        c.before(*owner, id, copy.GetTransform().Position());
        Frames();
    }
    const CopyState before = StateOf(copy);
    // Drops lines from the setup, so that the count below is about the one call that follows.
    log.Clear();

    if (forgery == Forgery::StrangerSends) {
        stranger->Rpc(id, c.method, RpcTarget::Others, c.args);
    } else {
        // SendRaw takes a complete envelope, which lets the test write the owner's actor number
        // into the sender field.
        stranger->SendRaw(SendRoomMessageOperation{
            RpcTarget::Others, RoomEnvelope{owner->ActorNumber(), RemoteCallMessage{id, c.method, c.args}}});
    }
    Frames();
    EXPECT_EQ(StateOf(copy), before);
    EXPECT_EQ(Refusals(), 1);
    // The stranger's number is expected in both variants, so a sender written into the envelope
    // has no influence on the decision.
    EXPECT_TRUE(
        log.Contains(std::string(c.method) + " from actor " + std::to_string(stranger->ActorNumber())));
}

// Lists the state calls with the preparation they need. Some would change nothing on a fresh copy
// even if they were accepted: ending a reload needs a running reload, stopping fire needs firing
// and cancelling needs a swing. In these cases the owner starts the action first.
std::vector<ForgedStateCase> ForgedStateCases() {
    // Takes 300 health off, so a healing call that slipped through would show in the snapshot.
    const auto hurt = [](ScriptedPeer& owner, int id, Vector3 position) {
        owner.Rpc(id, "TakeDamage", RpcTarget::All, Hit(300, position, false, id));
    };
    return {
        {"SetMagazineAmmo", "SetMagazineAmmo", {0}, nullptr},
        {"ReloadStart", "OnReloading", {true}, nullptr},
        {"ReloadEnd",
         "OnReloading",
         {false},
         [](ScriptedPeer& owner, int id, Vector3) {
             owner.Rpc(id, "OnReloading", RpcTarget::Others, {true});
         }},
        {"StartFire", "OnStartFire", {}, nullptr},
        {"StopFire",
         "OnStopFire",
         {},
         [](ScriptedPeer& owner, int id, Vector3) { owner.Rpc(id, "OnStartFire", RpcTarget::Others); }},
        {"SwingGrenade", "OnSwingGrenade", {}, nullptr},
        {"LaunchGrenade", "OnLaunchGrenade", {}, nullptr},
        {"CancelGrenade",
         "OnCancelGrenade",
         {},
         [](ScriptedPeer& owner, int id, Vector3) { owner.Rpc(id, "OnSwingGrenade", RpcTarget::Others); }},
        {"JumpObstacle", "OnJumpObstacle", {}, nullptr},
        {"Healing", "OnHealing", {}, hurt},
    };
}

// Combines ten cases with two ways of sending, which gives twenty tests. The suffix keeps the
// names of a pair apart, as in "ReloadEnd" and "ReloadEndUnderTheOwnersName".
INSTANTIATE_TEST_SUITE_P(
    Calls, ForgedStateCallTest,
    ::testing::Combine(::testing::ValuesIn(ForgedStateCases()),
                       ::testing::Values(Forgery::StrangerSends, Forgery::StrangerClaimsToBeTheOwner)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Forgery::StrangerSends ? "" : "UnderTheOwnersName");
    });

// Who sends a "TakeDamage" on the owner's copy, and what it says. The owner made the room, so it is the
// master; the client's own soldier stands beside.
enum class Sender { Owner, Stranger, StrangerClaimsToBeTheOwner };
// The first two name a soldier that exists, owned by the sender's side or by this client; the
// third stands for an id without a view.
enum class Attacker { OwnersSoldier, ClientsSoldier, NoSuchView };

struct DamageCase {
    const char* name;
    Sender sender;
    int damage;
    bool isExplosion;
    Attacker attacker;
    // Whether the hit must take effect; the refusal count follows from it, 0 when applied and 1
    // when not.
    bool applied;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class DamageCallTest : public RemoteCallsOnCopiesTest, public ::testing::WithParamInterface<DamageCase> {};

// Sends one hit as described by the case and compares the victim before and after. For a bullet,
// the sender must own the shooter's view; for an explosion, the sender must be the master. In both
// cases the damage has to lie between 0 and the catalogue's maximum.
TEST_P(DamageCallTest, IsAppliedOnlyFromWhoMayDealItAndWithinTheCataloguesRange) {
    const DamageCase& c = GetParam();
    Enter(false);
    GameObject& victim = Copy(*owner, {0.f, 0.f, 3.f});
    // The shooter is a different soldier from the victim, so the owner of the two views can be
    // told apart from the roles they play.
    GameObject& ownersShooter = Copy(*owner, {4.f, 0.f, 3.f});
    GameObject& own = Own({0.f, 0.f, 0.f});
    Frames();
    const CopyState before = StateOf(victim);
    log.Clear();

    // The last value is an id under which no view is registered in this scene.
    const int attackerViewId = c.attacker == Attacker::OwnersSoldier    ? ViewIdOf(ownersShooter)
                               : c.attacker == Attacker::ClientsSoldier ? ViewIdOf(own)
                                                                        : 999999;
    const std::vector<Value> args =
        Hit(c.damage, victim.GetTransform().Position(), c.isExplosion, attackerViewId);
    switch (c.sender) {
        case Sender::Owner:
            owner->Rpc(ViewIdOf(victim), "TakeDamage", RpcTarget::All, args);
            break;
        case Sender::Stranger:
            stranger->Rpc(ViewIdOf(victim), "TakeDamage", RpcTarget::All, args);
            break;
        case Sender::StrangerClaimsToBeTheOwner:
            stranger->SendRaw(SendRoomMessageOperation{
                RpcTarget::All,
                RoomEnvelope{owner->ActorNumber(), RemoteCallMessage{ViewIdOf(victim), "TakeDamage", args}}});
            break;
    }
    Frames();

    if (c.applied) {
        // With damage 0 the health stays the same, and the snapshots differ through the counted
        // hit sound alone.
        EXPECT_NE(StateOf(victim), before);
        EXPECT_EQ(HitSounds(victim), 1);
        EXPECT_EQ(Refusals(), 0);
    } else {
        EXPECT_EQ(StateOf(victim), before);
        EXPECT_EQ(Refusals(), 1);
    }
}

// Each refused bullet case departs from the first, accepted one in its sender, its shooter or its
// damage. The range is probed on both sides of its ends: 0 and the maximum pass, -1 and the
// maximum plus one do not. The extreme int values cover arithmetic that could overflow, as the
// most negative int has no positive counterpart. The accepted explosion names this client's
// soldier as thrower, which a bullet from the same sender may not do.
INSTANTIATE_TEST_SUITE_P(
    Calls, DamageCallTest,
    ::testing::Values(
        DamageCase{"BulletFromTheShootersOwner", Sender::Owner, 250, false, Attacker::OwnersSoldier, true},
        DamageCase{"BulletFromAStranger", Sender::Stranger, 250, false, Attacker::OwnersSoldier, false},
        DamageCase{"BulletUnderTheShootersOwnersName", Sender::StrangerClaimsToBeTheOwner, 250, false,
                   Attacker::OwnersSoldier, false},
        DamageCase{"BulletOfAForeignAttackerView", Sender::Owner, 250, false, Attacker::ClientsSoldier,
                   false},
        DamageCase{"BulletOfNoSuchAttacker", Sender::Owner, 250, false, Attacker::NoSuchView, false},
        DamageCase{"NoDamage", Sender::Owner, 0, false, Attacker::OwnersSoldier, true},
        DamageCase{"TheLargestCatalogueDamage", Sender::Owner, RemoteCallGuard::MaxDamage(), false,
                   Attacker::OwnersSoldier, true},
        DamageCase{"AboveTheLargestCatalogueDamage", Sender::Owner, RemoteCallGuard::MaxDamage() + 1, false,
                   Attacker::OwnersSoldier, false},
        DamageCase{"HugeDamage", Sender::Owner, std::numeric_limits<int>::max(), false,
                   Attacker::OwnersSoldier, false},
        DamageCase{"NegativeDamage", Sender::Owner, -1, false, Attacker::OwnersSoldier, false},
        DamageCase{"MostNegativeDamage", Sender::Owner, std::numeric_limits<int>::min(), false,
                   Attacker::OwnersSoldier, false},
        DamageCase{"ExplosionFromTheMaster", Sender::Owner, 400, true, Attacker::ClientsSoldier, true},
        DamageCase{"ExplosionFromANonMaster", Sender::Stranger, 400, true, Attacker::OwnersSoldier, false},
        DamageCase{"ExplosionUnderTheMastersName", Sender::StrangerClaimsToBeTheOwner, 400, true,
                   Attacker::OwnersSoldier, false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteCallsOnCopiesTest, TheLargestCatalogueDamageIsTheStrongestGrenade) {
    // The damage cases take their upper limit from the same function, so they would follow a wrong
    // maximum without notice; this fixed number pins it.
    EXPECT_EQ(RemoteCallGuard::MaxDamage(), 1500);
}

TEST_F(RemoteCallsOnCopiesTest, AReceivedHitIsNeverTheOfflineMainPlayersWhateverItSays) {
    Enter(false);
    GameObject& victim = Copy(*owner, {0.f, 0.f, 3.f});
    GameObject& shooter = Copy(*owner, {4.f, 0.f, 3.f});
    // A precondition for the last check: the victim has to be an opponent, as a hit on a friendly
    // soldier might go uncounted for another reason.
    ASSERT_FALSE(Script::Utils::MatchModeExtensions::IsFriendlyToPlayer(Hub(victim).team));

    // The final argument claims that the hit comes from the main player, although the shooter is a
    // peer's soldier.
    owner->Rpc(ViewIdOf(victim), "TakeDamage", RpcTarget::All,
               Hit(250, victim.GetTransform().Position(), false, ViewIdOf(shooter), true));
    Frames();
    EXPECT_EQ(Health(victim).CurrentHealth.Value(), 750);
    // The damage itself is applied, 1000 to 750, but the claim in the message earns the player
    // nothing.
    EXPECT_EQ(battle.Record().PlayerDamage(), 0.f) << "credited by the attacker's view id alone";
}

// A call whose arguments are not the ones its receiver takes, in number or kind, is dropped and logged.
TEST_F(RemoteCallsOnCopiesTest, ACallWithArgumentsOfOtherKindsOrNumberIsLoggedAndDropped) {
    Enter(false);
    GameObject& copy = Copy(*owner, {0.f, 0.f, 3.f});
    const int id = ViewIdOf(copy);
    const Vector3 at = copy.GetTransform().Position();
    std::vector<Value> configWithIntTeam = ConfigArgs(Team::B);
    // Index 11 holds the team; a plain int there has the wrong kind even though the number of
    // values is right.
    configWithIntTeam[11] = Value(2);
    const struct {
        const char* label;
        const char* method;
        std::vector<Value> args;
    } cases[] = {
        {"six hit values", "TakeDamage", {250, at, false, false, false, id}},
        {"eight hit values", "TakeDamage", {250, at, false, false, false, id, false, 1}},
        {"damage as a float", "TakeDamage", {250.f, at, false, false, false, id, false}},
        {"critical as an int", "TakeDamage", {250, at, 1, false, false, id, false}},
        {"hit point as a rotation",
         "TakeDamage",
         {250, engine::Quaternion::Identity(), false, false, false, id, false}},
        {"magazine as a float", "SetMagazineAmmo", {2.f}},
        {"no magazine", "SetMagazineAmmo", {}},
        {"reloading as an int", "OnReloading", {0}},
        {"start fire with an argument", "OnStartFire", {1}},
        {"healing with an argument", "OnHealing", {true}},
        {"swing with an argument", "OnSwingGrenade", {Vector3{}}},
    };
    // The calls come from the owner, who is entitled to make them, so the shape of the arguments
    // is the one reason left for dropping them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const CopyState before = StateOf(copy);
        log.Clear();
        owner->Rpc(id, c.method, RpcTarget::All, c.args);
        Frames();
        EXPECT_EQ(StateOf(copy), before);
        // The text is part of the logged line about mismatched arguments and tells this refusal
        // from one about the sender. The list is tested for emptiness first, because back() on an
        // empty one is undefined.
        EXPECT_TRUE(log.Contains("its receiver")) << (log.Lines().empty() ? "" : log.Lines().back().text);
    }

    // The configuration message, on a copy that has not been configured yet.
    const int bareId = owner->Instantiate(Script::Content::AiPlayerTemplate, {8.f, 0.f, 8.f});
    Frames();
    GameObject& bare = Client().FindView(bareId)->GetGameObject();
    std::vector<Value> shortConfig = ConfigArgs(Team::B);
    // Wrong in number alone: the remaining values keep their places and kinds.
    shortConfig.pop_back();
    // Both lists go to the same bare copy. That works because a dropped configuration leaves it
    // uninstalled, so the second pass starts from the same state.
    for (const std::vector<Value>& args : {shortConfig, configWithIntTeam}) {
        log.Clear();
        owner->Rpc(bareId, "SetConfigFromNetwork", RpcTarget::Others, args);
        Frames();
        EXPECT_FALSE(bare.GetComponent<Script::CharacterView::CharacterViewInstaller>()->IsInstalled());
        EXPECT_TRUE(log.Contains("its receiver"));
    }
}

TEST_F(RemoteCallsOnCopiesTest, CallsThatComeBeforeTheCopyHasStartedAreDropped) {
    Enter(false);
    // The peer instantiates directly, without the Copy() helper, so that no frame passes before
    // the next call is sent.
    const int id = owner->Instantiate(Script::Content::AiPlayerTemplate, {0.f, 0.f, 3.f});
    // Delivered in the same frame as the copy itself, before its components start.
    owner->Rpc(id, "OnSwingGrenade", RpcTarget::Others);
    Frames();
    GameObject& copy = Client().FindView(id)->GetGameObject();
    // The early call is not kept for later either: the copy exists after this frame and still does
    // not swing.
    EXPECT_FALSE(Hub(copy).IsSwingingGrenade.Value());

    // The same call is sent again with nothing changed but the time, which shows that the first
    // was dropped for coming too early.
    owner->Rpc(id, "OnSwingGrenade", RpcTarget::Others);
    Frames();
    EXPECT_TRUE(Hub(copy).IsSwingingGrenade.Value()) << "once started, the copy follows";
}

}  // namespace
