/*
 * Drives a weapon through firing, running empty and reloading on simulated time, and checks what
 * its mount reports about it. Most tests get a bot's weapon from Weapon(), which replaces the
 * installed numbers with those of a Setup, then pull the trigger or start a reload and advance the
 * runtime. A finished reload moves rounds from patronage to currentAmmoInMagazine and is followed
 * by a lock of one second, so many checks sit just before and just after such a limit. The room
 * tests at the end cover what changes with a peer present.
 */
#include "game/battle/character/CharacterWeapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/testing/LogCapture.h"
#include "game/battle/character/BulletsEvent.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Characters::CharacterWeapon;
using Script::Characters::WeaponMountPoint;
using soldier_testing::SoldierTest;

constexpr int Kar98kId = 4;

class CharacterWeaponTest : public SoldierTest {
  protected:
    // Tests name just the fields they care about and the rest keep these defaults. Designated
    // initializers must follow the order of declaration.
    struct Setup {
        bool byMagazine = true;
        int capacity = 30;
        int magazine = 30;
        int reserve = 100;
        float reloadTime = 2.f;
        float fireRate = 0.15f;
    };

    // A bot with an installed weapon whose numbers the test sets.
    CharacterWeapon& Weapon(const Setup& setup) {
        // Each call spawns another bot and points soldier and mount at it, so after a second call
        // they no longer belong to the first weapon.
        engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
        soldier = &bot;
        mount = Hub(bot).weapons.Get();
        mount->InstallWeapon(Kar98kId, 1, false, false);
        CharacterWeapon& weapon = *mount->ActiveWeapon;
        // The numbers are written after the install, which fills in the catalogue's own values and
        // would overwrite them.
        weapon.reloadByMagazine = setup.byMagazine;
        weapon.magazineCapacity = setup.capacity;
        weapon.currentAmmoInMagazine.SetValue(setup.magazine);
        weapon.patronage.SetValue(setup.reserve);
        // The reserve starts at its maximum. A test of refuelling has to raise the maximum first.
        weapon.maxPatronage = setup.reserve;
        weapon.reloadTime = setup.reloadTime;
        weapon.fireRate = setup.fireRate;
        return weapon;
    }

    static int Shots(const CharacterWeapon& weapon) { return weapon.shootSound->PlayCount(); }

    // Frames until `done`, answering how many it took.
    int FramesUntil(const std::function<bool()>& done, int limit = 1000) {
        // A frame runs before the first check, so the smallest answer is 1, even if the condition
        // already held at the call.
        for (int frames = 1; frames <= limit; ++frames) {
            Frames();
            if (done()) {
                return frames;
            }
        }
        // Being negative, the answer for a missed limit fails the lower bounds the callers check.
        return -1;
    }

    // Both stay null until Weapon() has been called.
    engine::GameObject* soldier = nullptr;
    WeaponMountPoint* mount = nullptr;
};

TEST_F(CharacterWeaponTest, TheMountInstallsTheCatalogueWeaponAndRelaysItsAmmunition) {
    engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
    WeaponMountPoint& weapons = *Hub(bot).weapons;
    int changes = 0;
    // Added before the install, so that the change made by the install itself is counted.
    weapons.OnActiveWeaponChanged.AddListener([&changes] { ++changes; });

    weapons.InstallWeapon(99, 1, false, false);  // clamped to the last catalogue weapon

    ASSERT_TRUE(weapons.HaveWeapon);
    CharacterWeapon& weapon = *weapons.ActiveWeapon;
    EXPECT_EQ(weapon.weaponType, Script::Enums::Weapons::Flamethrower);
    EXPECT_EQ(changes, 1);
    const auto& row = Script::Storages::WeaponStorage::Parameters();
    // The expected numbers are read from the storage, so the test survives a rebalancing of the
    // weapon. It does rely on 17 being the last id.
    const auto it =
        std::find_if(row.begin(), row.end(), [](const auto& p) { return p.Id == 17 && p.Level == 1; });
    ASSERT_NE(it, row.end());
    EXPECT_EQ(weapon.magazineCapacity, it->Magazine);
    EXPECT_EQ(weapons.ActiveWeaponMagazine.Value(), it->Magazine);
    EXPECT_EQ(weapons.ActiveWeaponPatronage.Value(), it->Ammunition);
    EXPECT_EQ(weapons.ActiveWeaponPatronageMax, it->Ammunition);
    ASSERT_FALSE(weapon.Bullets().empty());
    EXPECT_FLOAT_EQ(weapon.Bullets()[0]->Damage(), static_cast<float>(it->Damage));
    EXPECT_EQ(weapon.Bullets()[0]->CriticalChance(), WeaponMountPoint::BotCriticalChance);

    // Written on the weapon and read on the mount with no frame between, so the relay has to work
    // inside SetValue.
    weapon.currentAmmoInMagazine.SetValue(3);
    EXPECT_EQ(weapons.ActiveWeaponMagazine.Value(), 3);
    weapon.IsReloading.SetValue(true);
    EXPECT_TRUE(Hub(bot).IsReloading.Value()) << "the hub follows the weapon's reload";

    // A second install replaces the first weapon.
    weapons.InstallWeapon(Kar98kId, 2, false, false);
    EXPECT_EQ(weapons.ActiveWeapon->weaponType, Script::Enums::Weapons::Kar98k);
    // The reference still points to the first weapon: it is switched off when replaced, and its
    // object can still be asked.
    EXPECT_FALSE(weapon.GetGameObject().ActiveSelf());
}

TEST_F(CharacterWeaponTest, HoldingTheTriggerFiresAtOnceAndThenAfterEachFireRateWait) {
    CharacterWeapon& weapon = Weapon({.magazine = 30, .fireRate = 0.15f});
    Frames();
    weapon.StartFire();
    // The first shot falls inside StartFire, before a frame has run.
    EXPECT_EQ(Shots(weapon), 1);
    EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), 29);
    EXPECT_EQ(weapon.patronage.Value(), 100) << "a shot never takes from the reserve";

    for (int shot = 2; shot <= 5; ++shot) {
        // Counting restarts at the previous shot. 0.15 s is 9 frames of 1/60 s; a tenth is allowed
        // because the summed frame times may fall just short of the wait.
        const int frames = FramesUntil([&] { return Shots(weapon) == shot; });
        // 0.15 s at 60 frames a second: the first frame whose time reaches the wait.
        EXPECT_GE(frames, 9) << shot;
        EXPECT_LE(frames, 10) << shot;
    }
    weapon.StopFire();
    // A trigger still held would fire about six more shots in this second.
    runtime.Advance(1.0);
    EXPECT_EQ(Shots(weapon), 5);
}

TEST_F(CharacterWeaponTest, TheLastRoundStartsAReloadAndTheNextShotComesASecondAfterIt) {
    CharacterWeapon& weapon = Weapon({.byMagazine = true, .capacity = 30, .magazine = 1, .reloadTime = 2.f});
    Frames();
    weapon.StartFire();
    EXPECT_EQ(Shots(weapon), 1);
    // The only round is gone, so the shot itself starts the reload, without a call to
    // ReloadMagazine.
    EXPECT_TRUE(weapon.IsReloading.Value());

    // The reload takes 2 s; the extra 0.05 s keeps the check clear of the exact frame on which it
    // ends.
    runtime.Advance(2.05);
    EXPECT_FALSE(weapon.IsReloading.Value());
    EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), 30);
    EXPECT_EQ(weapon.patronage.Value(), 70);
    // This reaches 2.95 s, just before the lock ends at about 3 s, and the next step reaches 3.10
    // s. The trigger is held throughout, so the second shot needs no new pull.
    runtime.Advance(0.9);
    EXPECT_EQ(Shots(weapon), 1) << "the 1000 ms lock holds the trigger";
    runtime.Advance(0.15);
    EXPECT_EQ(Shots(weapon), 2);
}

TEST_F(CharacterWeaponTest, AReloadByMagazineDropsTheRoundsLeftInIt) {
    struct Case {
        int magazine, reserve, capacity;
        int magazineAfter, reserveAfter;
    };
    // In the first row the 3 rounds are lost and 30 come from the reserve: 100 - 30 = 70, not 73.
    // In the second the reserve has just 12 to give. In the third a reload leaves fewer rounds
    // than before, 5 instead of 29.
    const Case cases[] = {
        {3, 100, 30, 30, 70},
        {0, 12, 30, 12, 0},
        {29, 5, 30, 5, 0},
    };
    for (const Case& c : cases) {
        CharacterWeapon& weapon = Weapon(
            {.byMagazine = true, .capacity = c.capacity, .magazine = c.magazine, .reserve = c.reserve});
        weapon.ReloadMagazine();
        EXPECT_TRUE(weapon.IsReloading.Value());
        runtime.Advance(2.05);
        EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), c.magazineAfter) << c.magazine;
        EXPECT_EQ(weapon.patronage.Value(), c.reserveAfter) << c.magazine;
        EXPECT_FLOAT_EQ(weapon.ReloadProgress.Value() >= 1.f, true);
    }
}

TEST_F(CharacterWeaponTest, ARoundByRoundReloadLoadsTheFirstRoundAfterTheReloadTimeAndOneMoreEachFrame) {
    CharacterWeapon& weapon = Weapon({.byMagazine = false, .capacity = 5, .magazine = 0, .reserve = 20});
    weapon.ReloadMagazine();
    const int frames = FramesUntil([&] { return weapon.currentAmmoInMagazine.Value() == 1; });
    // The reload time of 2 s is 120 frames, with one frame of tolerance on either side.
    EXPECT_GE(frames, 119);
    EXPECT_LE(frames, 121);
    for (int loaded = 2; loaded <= 5; ++loaded) {
        Frames();
        EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), loaded);
    }
    // Five rounds were taken singly from the reserve: 20 - 5 = 15.
    EXPECT_EQ(weapon.patronage.Value(), 15);
    EXPECT_FALSE(weapon.IsReloading.Value());
    // More frames must not load past the capacity of 5.
    Frames(5);
    EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), 5);
    EXPECT_TRUE(weapon.IsReloadBusy()) << "busy until the lock ends";
    runtime.Advance(1.05);
    EXPECT_FALSE(weapon.IsReloadBusy());
}

TEST_F(CharacterWeaponTest, TheTriggerCancelsARoundByRoundReloadAndFiresASecondLaterWithTheRoundsLoaded) {
    CharacterWeapon& weapon = Weapon({.byMagazine = false, .capacity = 5, .magazine = 0, .reserve = 20});
    weapon.ReloadMagazine();
    ASSERT_GT(FramesUntil([&] { return weapon.currentAmmoInMagazine.Value() == 1; }), 0);
    // With one round loaded the weapon counts as ready although the reload goes on, so the pull
    // below is not turned away by a lock.
    ASSERT_TRUE(weapon.TimeToShoot.Value());

    weapon.StartFire();
    EXPECT_EQ(Shots(weapon), 0) << "the pull cancels the reload and fires nothing";
    EXPECT_FALSE(weapon.IsReloading.Value());
    EXPECT_FALSE(weapon.IsReloadBusy()) << "a new reload may start at once";
    // A reload still running would have loaded three more rounds by now, one each frame.
    Frames(3);
    EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), 1);

    // With the three frames above this makes 0.95 s since the pull, and the next step makes 1.10
    // s, on either side of the one-second wait.
    runtime.Advance(0.9);
    EXPECT_EQ(Shots(weapon), 0);
    runtime.Advance(0.15);
    EXPECT_EQ(Shots(weapon), 1);
    EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), 0);
    EXPECT_TRUE(weapon.IsReloading.Value()) << "the emptied magazine reloads";
}

TEST_F(CharacterWeaponTest, AReloadIsRefusedWhenFullWithoutReserveAndDuringTheLockAfterAReload) {
    // The reserve is the default 100, so the full magazine is the only ground for refusal.
    CharacterWeapon& full = Weapon({.capacity = 30, .magazine = 30});
    full.ReloadMagazine();
    EXPECT_FALSE(full.IsReloading.Value());

    CharacterWeapon& empty = Weapon({.magazine = 0, .reserve = 0});
    empty.ReloadMagazine();
    EXPECT_FALSE(empty.IsReloading.Value());

    CharacterWeapon& locked = Weapon({.magazine = 10, .reserve = 100});
    locked.ReloadMagazine();
    runtime.Advance(2.05);
    ASSERT_FALSE(locked.IsReloading.Value());
    // The reload had filled the magazine. Taking rounds out again, with 70 left in reserve, leaves
    // the lock as the only ground for refusal.
    locked.currentAmmoInMagazine.SetValue(10);
    locked.ReloadMagazine();
    EXPECT_FALSE(locked.IsReloading.Value()) << "refused during the 1000 ms after the reload";
    runtime.Advance(1.05);
    locked.ReloadMagazine();
    EXPECT_TRUE(locked.IsReloading.Value());
}

TEST_F(CharacterWeaponTest, StopReloadingEndsACopysReloadAndLocksTheTriggerForASecond) {
    CharacterWeapon& weapon = Weapon({.magazine = 0, .reserve = 100});
    weapon.ReloadMagazine();
    // Ten frames are about 0.17 s of the 2 s reload, so no rounds have moved when it is stopped.
    Frames(10);
    weapon.StopReloading();
    EXPECT_FALSE(weapon.IsReloading.Value());
    EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), 0);
    runtime.Advance(0.9);
    EXPECT_FALSE(weapon.TimeToShoot.Value());
    runtime.Advance(0.15);
    EXPECT_TRUE(weapon.TimeToShoot.Value());
}

TEST_F(CharacterWeaponTest, AnEmptyWeaponStaysSilentUntilARefuelReloadsIt) {
    CharacterWeapon& weapon = Weapon({.magazine = 1, .reserve = 0});
    weapon.StartFire();
    runtime.Advance(2.0);
    EXPECT_EQ(Shots(weapon), 1);
    // Two seconds have passed, more than the fire rate asks for: without rounds or a reload to
    // bring them, the weapon does not become ready again.
    EXPECT_FALSE(weapon.TimeToShoot.Value());
    EXPECT_TRUE(mount->IsNoAmmo());
    EXPECT_TRUE(mount->IsLowAmmo());

    // Weapon() had set the maximum to the reserve of 0, which would leave the refuel nothing to
    // fill up to.
    weapon.maxPatronage = 50;
    EXPECT_FALSE(mount->AmmoIsFull());
    mount->RefuelAllAmmo();
    // The magazine is still empty at this point, so a full reserve is enough for this answer.
    EXPECT_TRUE(mount->AmmoIsFull());
    // Still the whole 50 although a reload has begun: rounds leave the reserve when they are
    // loaded, not at the start.
    EXPECT_EQ(weapon.patronage.Value(), 50);
    EXPECT_TRUE(weapon.IsReloading.Value()) << "the refuel reloads the empty magazine at once";
}

TEST_F(CharacterWeaponTest, InfiniteReserveIsRestoredOnEveryReloadOffline) {
    CharacterWeapon& weapon = Weapon({.magazine = 0, .reserve = 10});
    weapon.SetInfinityWeapon();
    EXPECT_EQ(weapon.patronage.Value(), CharacterWeapon::InfiniteReserve);
    // Lowered by hand so that the restoring can be seen. It happens as the reload starts, before
    // time has passed.
    weapon.patronage.SetValue(40);
    weapon.ReloadMagazine();
    EXPECT_EQ(weapon.patronage.Value(), CharacterWeapon::InfiniteReserve);
    EXPECT_TRUE(weapon.IsReloading.Value());
}

TEST_F(CharacterWeaponTest, TheMountRefusesToFireWhileHealingAndToReloadWhileLockedByHealing) {
    // With 5 of 30 rounds and a reserve of 100, both the shot and the reload would go ahead if the
    // soldier were not healing.
    CharacterWeapon& weapon = Weapon({.magazine = 5});
    Hub(*soldier).IsHealing.SetValue(true);
    // Called on the mount rather than on the weapon, since the refusal tested here is the mount's.
    mount->StartFire();
    EXPECT_EQ(Shots(weapon), 0);
    mount->ReloadCurrentWeapon();
    EXPECT_FALSE(weapon.IsReloading.Value());
}

TEST_F(CharacterWeaponTest, SettingTheCriticalChanceWithoutBulletsLogsAnError) {
    engine::GameObject& object = engine::GameObject::Create("Bare");
    // Added to a bare object instead of being installed by a mount, so the weapon has no bullets
    // to set the chance on.
    auto& weapon = object.AddComponent<CharacterWeapon>();
    // Capturing starts after the component is added, so the list below holds what
    // SetCriticalChance logs and must be exactly one error.
    engine::testing::LogCapture log;
    weapon.SetCriticalChance(30);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"[CharacterWeapon] Bullets is null."});
}

// This client in a room of the multiplayer service.
class CharacterWeaponInRoomTest : public CharacterWeaponTest {
  protected:
    // The room is joined before the test body spawns its bot, so the weapon is in a room from its
    // install on.
    CharacterWeaponInRoomTest() : peer(&JoinRoomWithPeer()) {}

    engine::realtime::ScriptedPeer* peer = nullptr;
};

TEST_F(CharacterWeaponInRoomTest, AWeaponWithEndlessReserveNeverReloadsInARoom) {
    CharacterWeapon& weapon = Weapon({.magazine = 0, .reserve = 10});
    weapon.SetInfinityWeapon();
    weapon.patronage.SetValue(40);
    weapon.ReloadMagazine();
    // The reserve is restored even though the reload is refused; offline the same steps do start
    // one.
    EXPECT_EQ(weapon.patronage.Value(), CharacterWeapon::InfiniteReserve);
    EXPECT_FALSE(weapon.IsReloading.Value());
}

TEST_F(CharacterWeaponInRoomTest, TheOwnersTriggerTellsTheOthers) {
    engine::GameObject* own =
        engine::realtime::RealtimeClient::Instance().Instantiate(Script::Content::MainPlayerTemplate, {}, {});
    ASSERT_NE(own, nullptr);
    WeaponMountPoint& weapons = *Hub(*own).weapons;
    weapons.InstallWeapon(Kar98kId, 1, false, true);
    weapons.StartFire();
    weapons.StopFire();
    // The calls are counted after a frame has run, to let them reach the peer.
    Frames();
    // Exactly one call for each pull and each release: a repeated message would fail as much as a
    // lost one.
    EXPECT_EQ(peer->CallsNamed("OnStartFire").size(), 1u);
    EXPECT_EQ(peer->CallsNamed("OnStopFire").size(), 1u);
}

}  // namespace
