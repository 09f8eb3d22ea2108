/*
 * Runs an offline battle on a real map until the main player's soldier exists, then lets two more
 * seconds of frames pass and compares the on-screen HUD with the soldier's own components. Text,
 * fill and visibility are read through a UI driver by path, and the expected values come from the
 * character hub. Clicks then go the other way, from the HUD into the soldier's aiming state and
 * weapon. The order matters: the binders are checked before any value is compared, and the logged
 * errors last, so they cover the clicks too.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "game/battle/character/CharacterAimToUi.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterGrenadeToUi.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterHealthToUiAsMainPlayer.h"
#include "game/battle/character/CharacterJumpObstacleToUi.h"
#include "game/battle/character/CharacterReloadToUi.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/CharacterWeaponCommander.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/content/BattleHud.h"
#include "tests/support/battle/OfflineBattle.h"

// The soldier the spawner makes from the main player's template on a real map gets the HUD: every
// binder bound, the counters filled from his own install, and the buttons worked by a finger reach him.
namespace {

using battle_testing::FindMainPlayer;
using battle_testing::OfflineBattle;
using battle_testing::OfflineBattleSettings;
namespace Paths = Script::Content::BattleHudPaths;

TEST(BattleHudOnMapTest, TheSpawnedMainPlayerDrivesTheHud) {
    OfflineBattleSettings settings;
    settings.map = "Germany_MP_Map";
    settings.gameSecondsLimit = 30.0;
    OfflineBattle battle(settings);
    ASSERT_TRUE(battle.Start()) << battle.Error();

    Script::Characters::CharacterDependencies* hub = nullptr;
    // The search gives up after 600 frames. At 60 frames a second that is 10 s, and the 120 frames
    // that follow add 2 s, so the 30 s limit set above cannot end the battle first.
    for (int frame = 0; frame < 600 && hub == nullptr; ++frame) {
        battle.Step();
        hub = FindMainPlayer().Get();
    }
    ASSERT_NE(hub, nullptr) << "the main player spawns";
    // Past the install and the grenade button's second look.
    for (int frame = 0; frame < 120; ++frame) {
        battle.Step();
    }
    const engine::Ref<Script::Characters::CharacterDependencies> player(hub);
    ASSERT_TRUE(player) << "still alive";

    EXPECT_TRUE(hub->GetComponent<Script::Player::CharacterAimToUi>()->IsBound());
    EXPECT_TRUE(hub->GetComponent<Script::Player::CharacterGrenadeToUi>()->IsBound());
    EXPECT_TRUE(hub->GetComponent<Script::Player::CharacterHealthToUiAsMainPlayer>()->IsBound());
    EXPECT_TRUE(hub->GetComponent<Script::Player::CharacterReloadToUi>()->IsBound());
    EXPECT_TRUE(hub->GetComponent<Script::Player::CharacterJumpObstacleToUi>()->IsBound());
    Script::Player::CharacterWeaponCommander* commander = hub->weapons->MainPlayerWeaponCommander();
    ASSERT_NE(commander, nullptr);
    EXPECT_TRUE(commander->IsBound());

    engine::testing::UiDriver driver(battle.Runtime().Get());
    // Equality alone would also hold for two empty strings, so the next check requires the
    // commander to have produced some text.
    EXPECT_EQ(driver.Text(Paths::AmmoCounter), commander->AmmoText());
    EXPECT_FALSE(commander->AmmoText().empty());
    const auto& grenade = *hub->GetComponent<Script::Characters::CharacterGrenade>();
    // The counter has a space after the slash and none before it: 2 grenades out of 3 read "2/ 3".
    EXPECT_EQ(driver.Text(Paths::GrenadeCounter), std::to_string(grenade.CurrentGrenadeCount.Value()) + "/ " +
                                                      std::to_string(grenade.maxGrenadeCount));
    EXPECT_EQ(driver.IsActive(Paths::GrenadeButton), grenade.CurrentGrenadeCount.Value() > 0);
    EXPECT_FLOAT_EQ(driver.Fill(Paths::PlayerHealthBar), hub->characterHealth->CurrentHealthPercent.Value());

    driver.Click(Paths::AimButton);
    EXPECT_TRUE(hub->IsAiming.Value());
    // The count is taken after the aim click and just before the fire click, so exactly one sound
    // must come from that single click on the fire button.
    const int shots = hub->weapons->ActiveWeapon->shootSound->PlayCount();
    driver.Click(Paths::FireButton);
    EXPECT_EQ(hub->weapons->ActiveWeapon->shootSound->PlayCount(), shots + 1);
    EXPECT_TRUE(battle.LoggedErrors().empty()) << battle.LoggedErrors().front();
}

}  // namespace
