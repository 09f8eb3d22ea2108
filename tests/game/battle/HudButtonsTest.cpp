/*
 * Clicks the aim, reload, jump and first-aid buttons through the UI driver and checks the main
 * player's state, then changes that state directly and checks which buttons, labels and bars the
 * HUD shows. Each test starts from one offline soldier whose binders have already started, so
 * soldier and HUD are linked before the first line of the test. Most changes are expected on the
 * HUD in the very next statement; the clock is advanced only where a lock or a fire interval has
 * to pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/battle/character/CharacterReloadToUi.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/battle/HudTestFixture.h"

// The aim, reload, jump and first-aid buttons and the health bars, as the main player's binders keep
// them.
namespace {

using hud_testing::HudTest;
using Script::Characters::CharacterDependencies;
namespace Paths = hud_testing::Paths;

class HudButtonsTest : public HudTest {
  protected:
    // References are initialised in the order of their declaration, so soldier must stay declared
    // ahead of hub and health, which are looked up on it. The base constructor has built the HUD
    // by then, so the binders find their buttons.
    HudButtonsTest() : soldier(MainPlayer()), hub(Hub(soldier)), health(Health(soldier)) {}

    // The slash follows the count directly and a space comes after it: one kit of at most two
    // reads "1/ 2". The maximum comes from the prefs, as no test here sets it.
    std::string KitsText(int kits) {
        return std::to_string(kits) + "/ " +
               std::to_string(Script::Utils::ProjectPrefsV2::Character::AidMaxCount());
    }
    // A bullet that the main player takes from an unaimed shooter.
    void Hit(int damage) { health.TakeDamage(damage, {}, false, false, false, -1, false); }

    engine::GameObject& soldier;
    CharacterDependencies& hub;
    Script::Characters::CharacterHealth& health;
};

TEST_F(HudButtonsTest, TheAimButtonTogglesTheSightViewUnlessRefused) {
    driver.Click(Paths::AimButton);
    EXPECT_TRUE(hub.IsAiming.Value());
    driver.Click(Paths::AimButton);
    EXPECT_FALSE(hub.IsAiming.Value());

    hub.IsSwingingGrenade.SetValue(true);
    driver.Click(Paths::AimButton);
    EXPECT_FALSE(hub.IsAiming.Value()) << "refused while a grenade is held";
    hub.IsSwingingGrenade.SetValue(false);

    // Healing ends the aim, and the lock after it keeps the button refused for a second.
    hub.IsHealing.SetValue(true);
    hub.IsHealing.SetValue(false);
    driver.Click(Paths::AimButton);
    EXPECT_FALSE(hub.IsAiming.Value());
    // The extra tenth of a second puts the clock clearly past the one-second lock.
    runtime.Advance(1.1);
    driver.Click(Paths::AimButton);
    EXPECT_TRUE(hub.IsAiming.Value());
}

TEST_F(HudButtonsTest, AtFullHealthTheFirstAidButtonIsHiddenUntilTheFirstDamage) {
    EXPECT_EQ(health.CurrentFirstAidCount.Value(), 1);
    EXPECT_FALSE(Shown(Paths::FirstAidButton)) << "full health";
    EXPECT_EQ(driver.Text(Paths::FirstAidCounter), KitsText(1));

    Hit(1);  // into the armour: the health is still full
    EXPECT_FALSE(Shown(Paths::FirstAidButton));
    // With the armour at zero the next hit has to come off the health, which brings the percentage
    // below 1.
    health.CurrentArmor.SetValue(0);
    Hit(100);
    ASSERT_LT(health.CurrentHealthPercent.Value(), 1.f);
    EXPECT_TRUE(Shown(Paths::FirstAidButton));

    driver.Click(Paths::FirstAidButton);
    EXPECT_TRUE(hub.IsHealing.Value());
    EXPECT_EQ(health.CurrentFirstAidCount.Value(), 0);
    EXPECT_EQ(driver.Text(Paths::FirstAidCounter), KitsText(0));
    EXPECT_FALSE(Shown(Paths::FirstAidButton)) << "no kit left (and healed to full)";
}

TEST_F(HudButtonsTest, AHurtSoldierWithoutKitsGetsNoFirstAidButtonUntilHePicksOne) {
    health.CurrentFirstAidCount.SetValue(0);
    // No armour may absorb the hit, or the soldier would stay at full health and the button would
    // be hidden for that reason instead of for the lack of kits.
    health.CurrentArmor.SetValue(0);
    Hit(100);
    EXPECT_FALSE(Shown(Paths::FirstAidButton));
    ASSERT_TRUE(health.PickFistAid());
    EXPECT_TRUE(Shown(Paths::FirstAidButton));
    EXPECT_EQ(driver.Text(Paths::FirstAidCounter), KitsText(1));
}

TEST_F(HudButtonsTest, TheBarsFollowHealthAndArmour) {
    EXPECT_FLOAT_EQ(driver.Fill(Paths::PlayerHealthBar), 1.f);
    EXPECT_FLOAT_EQ(driver.Fill(Paths::PlayerArmorBar), 1.f);
    EXPECT_TRUE(Shown(Paths::PlayerArmorBackground));
    EXPECT_TRUE(Shown(Paths::PlayerArmorIcon));

    // Each bar shows the current value over the starting one, so a quarter of the starting armour
    // fills 0.25 and half the starting health fills 0.5.
    health.CurrentArmor.SetValue(health.startingArmor / 4);
    EXPECT_FLOAT_EQ(driver.Fill(Paths::PlayerArmorBar), 0.25f);
    health.CurrentHealth.SetValue(health.startingHealth / 2);
    EXPECT_FLOAT_EQ(driver.Fill(Paths::PlayerHealthBar), 0.5f);

    health.CurrentArmor.SetValue(0);
    EXPECT_FLOAT_EQ(driver.Fill(Paths::PlayerArmorBar), 0.f);
    EXPECT_FALSE(Shown(Paths::PlayerArmorBackground));
    EXPECT_FALSE(Shown(Paths::PlayerArmorIcon));
    EXPECT_TRUE(Shown(Paths::PlayerArmorBar)) << "the bar stays, empty";
}

TEST_F(HudButtonsTest, TheReloadButtonShowsWhileTheMagazineHasRoomAndTheReserveHasRounds) {
    Script::Characters::CharacterWeapon& weapon = Weapon(soldier);
    ASSERT_EQ(weapon.currentAmmoInMagazine.Value(), weapon.magazineCapacity);
    EXPECT_FALSE(Shown(Paths::ReloadButton)) << "a full magazine";

    driver.Click(Paths::FireButton);
    EXPECT_TRUE(Shown(Paths::ReloadButton));
    // The shot above still leaves room in the magazine, so the empty reserve alone must hide the
    // button.
    weapon.patronage.SetValue(0);
    EXPECT_FALSE(Shown(Paths::ReloadButton)) << "an empty reserve";
    weapon.patronage.SetValue(10);
    ASSERT_TRUE(Shown(Paths::ReloadButton));

    // Waits out the interval of the shot just fired, plus 0.05 s, before asking for the reload.
    runtime.Advance(weapon.fireRate + 0.05);
    driver.Click(Paths::ReloadButton);
    EXPECT_TRUE(weapon.IsReloading.Value());
    EXPECT_TRUE(hub.IsReloading.Value());
}

TEST_F(HudButtonsTest, TheReloadButtonFollowsANewlyInstalledWeapon) {
    driver.Click(Paths::FireButton);
    ASSERT_TRUE(Shown(Paths::ReloadButton));

    Hub(soldier).weapons->InstallWeapon(hud_testing::Kar98kId, 1, true, false);
    EXPECT_FALSE(Shown(Paths::ReloadButton)) << "the new weapon's magazine is full";
    Frames();
    // A second shot shows that the button now listens to the new weapon's magazine, and was not
    // merely hidden once at the change.
    driver.Click(Paths::FireButton);
    EXPECT_TRUE(Shown(Paths::ReloadButton)) << "and its shots count";
}

TEST_F(HudButtonsTest, TheJumpButtonShowsWhileAJumpIsAllowedAndJumps) {
    auto& jump = *soldier.GetComponent<Script::Characters::CharacterJumpObstacle>();
    EXPECT_FALSE(Shown(Paths::JumpButton));
    // The flag is set by hand, so the test needs no obstacle in the scene.
    jump.jumpAllowed.SetValue(true);
    ASSERT_TRUE(Shown(Paths::JumpButton));

    driver.Click(Paths::JumpButton);
    EXPECT_TRUE(hub.IsJumpingObstacle.Value());
    jump.jumpAllowed.SetValue(false);
    EXPECT_FALSE(Shown(Paths::JumpButton));
}

}  // namespace
