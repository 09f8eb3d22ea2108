/*
 * Drives the HUD with simulated fingers and checks both directions of the binding: presses start
 * and stop the weapon, and changes in the weapon's values show up in the HUD. The fixture keeps
 * the main player's soldier and the weapon he holds at the start. Shots are counted by the plays
 * of the shoot sound, so a refused press leaves the count as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterWeaponCommander.h"
#include "game/battle/hud/FireButtonLocator.h"
#include "tests/game/battle/HudTestFixture.h"

// The fire button and what the fire binder writes into the HUD: the ammunition counter, the reload ring
// and the button's grey while the weapon cannot fire.
namespace {

using hud_testing::HudTest;
using Script::Ui::Battle::Hud::FireButtonLocator;
namespace Paths = hud_testing::Paths;

class FireButtonTest : public HudTest {
  protected:
    // The weapon is looked up through the soldier, so `soldier` must stay declared before
    // `weapon`: members are initialised in the order of their declaration.
    FireButtonTest() : soldier(MainPlayer()), weapon(Weapon(soldier)) {}

    int Shots() { return weapon.shootSound->PlayCount(); }
    // Builds the expected counter from the weapon's own values, with a space only after the slash:
    // 4 rounds and a reserve of 7 give "4/ 7".
    std::string AmmoText() {
        return std::to_string(weapon.currentAmmoInMagazine.Value()) + "/ " +
               std::to_string(weapon.patronage.Value());
    }
    // Converted to whole channel values, so that it can be compared exactly with the locator's
    // colours.
    engine::Color32 FireButtonColor() {
        return engine::Color32::FromColor(driver.Get<engine::ui::Image>(Paths::FireButton).GetColor());
    }

    engine::GameObject& soldier;
    Script::Characters::CharacterWeapon& weapon;
};

TEST_F(FireButtonTest, APressFiresUntilTheFingerLifts) {
    const int finger = PressOn(Paths::FireButton);
    EXPECT_TRUE(weapon.IsFiring());
    EXPECT_EQ(Shots(), 1);
    Frames(3);
    driver.Release(finger);
    EXPECT_FALSE(weapon.IsFiring());
}

// A finger that slides off the held fire button; the release comes this many frames later.
class FireSlideOffTest : public FireButtonTest, public ::testing::WithParamInterface<int> {};

TEST_P(FireSlideOffTest, SlidingOffTheButtonStopsTheFire) {
    driver.PressAndSlideOff(Paths::FireButton, GetParam());
    EXPECT_FALSE(weapon.IsFiring());

    const int shots = Shots();
    // Long enough for a weapon still firing to be heard again. It also lets the pause after the
    // first shot run out, without which the next click would be refused.
    runtime.Advance(5.0);
    EXPECT_EQ(Shots(), shots) << "nothing fires once the finger has gone";

    driver.Click(Paths::FireButton);
    EXPECT_EQ(Shots(), shots + 1) << "the next press fires again";
    EXPECT_FALSE(weapon.IsFiring());
}

INSTANTIATE_TEST_SUITE_P(FramesBeforeRelease, FireSlideOffTest, ::testing::Values(0, 1, 5, 60));

TEST_F(FireButtonTest, ALockedPressFiresNothingAndAReleaseDuringALockStillStops) {
    Script::Characters::CharacterDependencies& hub = Hub(soldier);
    hub.IsHealing.SetValue(true);
    driver.Click(Paths::FireButton);
    EXPECT_EQ(Shots(), 0);
    hub.IsHealing.SetValue(false);

    const int finger = PressOn(Paths::FireButton);
    // Without this the last check would prove nothing, since a weapon that never fired is not
    // firing after the release either.
    ASSERT_TRUE(weapon.IsFiring());
    hub.IsJumpingObstacle.SetValue(true);
    driver.Release(finger);
    EXPECT_FALSE(weapon.IsFiring());
}

TEST_F(FireButtonTest, TheCounterShowsMagazineAndReserve) {
    ASSERT_TRUE(weapon.useReloadingSystem);
    EXPECT_EQ(driver.Text(Paths::AmmoCounter), AmmoText());
    const int magazine = weapon.currentAmmoInMagazine.Value();

    driver.Click(Paths::FireButton);
    EXPECT_EQ(weapon.currentAmmoInMagazine.Value(), magazine - 1);
    EXPECT_EQ(driver.Text(Paths::AmmoCounter), AmmoText());

    // No frame is run before the check: the counter has to follow the value as soon as it is set.
    weapon.patronage.SetValue(7);
    EXPECT_EQ(driver.Text(Paths::AmmoCounter), std::to_string(magazine - 1) + "/ 7");
}

TEST_F(FireButtonTest, AnEndlessReserveShowsADash) {
    Hub(soldier).weapons->InstallWeapon(hud_testing::Kar98kId, 1, true, true);
    Frames();
    // Fetched again because the member `weapon` still refers to the one held before the install.
    Script::Characters::CharacterWeapon& endless = Weapon(soldier);
    EXPECT_EQ(driver.Text(Paths::AmmoCounter), std::to_string(endless.currentAmmoInMagazine.Value()) + "/ -");
}

TEST_F(FireButtonTest, TheButtonGreysWhileTheWeaponCannotFire) {
    EXPECT_EQ(FireButtonColor(), FireButtonLocator::ActiveColor);
    driver.Click(Paths::FireButton);
    ASSERT_FALSE(weapon.TimeToShoot.Value());
    EXPECT_EQ(FireButtonColor(), FireButtonLocator::InactiveColor);

    // The shot blocks the weapon for `fireRate` seconds; the extra 0.05 keeps the check off the
    // very frame in which it ends.
    runtime.Advance(weapon.fireRate + 0.05);
    EXPECT_TRUE(weapon.TimeToShoot.Value());
    EXPECT_EQ(FireButtonColor(), FireButtonLocator::ActiveColor);
}

TEST_F(FireButtonTest, TheRingFillsWhileTheWeaponReloads) {
    ASSERT_FALSE(weapon.IsReloading.Value());
    EXPECT_FALSE(Shown(Paths::ReloadProgressRing));
    // With one round left, the click empties the magazine, which is what starts the reload.
    weapon.currentAmmoInMagazine.SetValue(1);
    driver.Click(Paths::FireButton);
    ASSERT_TRUE(weapon.IsReloading.Value()) << "the last round starts a reload";
    EXPECT_TRUE(Shown(Paths::ReloadProgressRing));

    runtime.Advance(weapon.reloadTime / 2.0);
    EXPECT_NEAR(driver.Fill(Paths::ReloadProgressRing), 0.5f, 0.05f);

    // The second half plus 0.1 s of margin, so the reload is over and the counter must show the
    // refilled magazine.
    runtime.Advance(weapon.reloadTime / 2.0 + 0.1);
    EXPECT_FALSE(weapon.IsReloading.Value());
    EXPECT_FALSE(Shown(Paths::ReloadProgressRing));
    EXPECT_EQ(driver.Text(Paths::AmmoCounter), AmmoText());
}

}  // namespace
