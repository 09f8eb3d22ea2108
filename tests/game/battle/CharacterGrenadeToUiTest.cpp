/*
 * Works the grenade and cancel buttons with simulated fingers and compares three results: the
 * swing state on the hub, the grenade count, and what the HUD shows. A press starts the swing and
 * brings up the cancel button, and lifting the finger throws. Cancelling, sliding off, or another
 * action of the soldier ends the swing first, after which the release must do nothing. Tests that
 * expect no throw still advance the clock before counting, because a thrown grenade leaves the
 * pool a little after the release.
 */
#include "game/battle/character/CharacterGrenadeToUi.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/battle/character/CharacterDependencies.h"
#include "tests/game/battle/HudTestFixture.h"

// The grenade and cancel buttons, worked with the UI driver's fingers.
namespace {

using hud_testing::HudTest;
using Script::Characters::CharacterDependencies;
namespace Paths = hud_testing::Paths;

class CharacterGrenadeToUiTest : public HudTest {
  protected:
    // The soldier comes first in the declarations because the hub and the grenade component are
    // looked up from it.
    CharacterGrenadeToUiTest() : soldier(MainPlayer()), hub(Hub(soldier)), grenade(Grenade(soldier)) {}

    // Grenades of the pool in flight (or about to leave the hand).
    int GrenadesOut() {
        int out = 0;
        const engine::Transform& pool = Grenades().GetTransform();
        for (int i = 0; i < pool.ChildCount(); ++i) {
            // An inactive child is one waiting in the pool. ActiveSelf reads the child's own flag,
            // so the state of its parents does not affect the count.
            out += pool.GetChild(i)->GetGameObject().ActiveSelf() ? 1 : 0;
        }
        return out;
    }

    // Hold the grenade button for `frames` frames, then lift the finger on it.
    void HoldAndRelease(int frames) {
        const int finger = PressOn(Paths::GrenadeButton);
        Frames(frames);
        driver.Release(finger);
    }

    engine::GameObject& soldier;
    CharacterDependencies& hub;
    Script::Characters::CharacterGrenade& grenade;
};

TEST_F(CharacterGrenadeToUiTest, HoldingShowsTheCancelButtonAndTheReleaseThrows) {
    EXPECT_TRUE(Shown(Paths::GrenadeButton));
    EXPECT_FALSE(Shown(Paths::GrenadeCancelButton));
    EXPECT_EQ(driver.Text(Paths::GrenadeCounter), "1/ 1");

    const int finger = PressOn(Paths::GrenadeButton);
    EXPECT_TRUE(hub.IsSwingingGrenade.Value());
    EXPECT_TRUE(Shown(Paths::GrenadeCancelButton));
    Frames(20);
    driver.Release(finger);

    EXPECT_FALSE(hub.IsSwingingGrenade.Value());
    EXPECT_FALSE(Shown(Paths::GrenadeCancelButton));
    // The count drops on release, before the grenade itself has been seen to leave.
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 0);
    EXPECT_EQ(driver.Text(Paths::GrenadeCounter), "0/ 1");
    // The throw takes a moment; within 0.2 s one pooled grenade must be active.
    runtime.Advance(0.2);
    EXPECT_EQ(GrenadesOut(), 1);
}

TEST_F(CharacterGrenadeToUiTest, APressWhileReloadingIsRefusedAndItsReleaseThrowsNothing) {
    hub.IsReloading.SetValue(true);

    const int finger = PressOn(Paths::GrenadeButton);
    EXPECT_FALSE(hub.IsSwingingGrenade.Value());
    EXPECT_FALSE(Shown(Paths::GrenadeCancelButton));
    Frames(5);
    // The press was refused, so this release has no swing to finish.
    driver.Release(finger);

    // Longer than the 0.2 s in which a real throw shows up, so a grenade thrown by mistake would
    // be counted.
    runtime.Advance(0.3);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 1);
    EXPECT_EQ(GrenadesOut(), 0);
}

TEST_F(CharacterGrenadeToUiTest, CancellingWhileHoldingKeepsTheGrenade) {
    const int holding = PressOn(Paths::GrenadeButton);
    Frames(5);
    // A second finger taps cancel while the first still holds the grenade button, so the release
    // of the first comes after the swing has ended.
    driver.Click(Paths::GrenadeCancelButton);
    EXPECT_FALSE(hub.IsSwingingGrenade.Value());
    EXPECT_FALSE(Shown(Paths::GrenadeCancelButton));
    driver.Release(holding);

    runtime.Advance(0.3);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 1);
    EXPECT_EQ(GrenadesOut(), 0);
    EXPECT_TRUE(Shown(Paths::GrenadeButton));

    // A cancelled swing must leave nothing behind that blocks the next throw.
    HoldAndRelease(5);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 0) << "the next press and release throws";
}

// What the character itself may start while a grenade is held; each ends the swing.
struct SelfCancel {
    const char* name;
    // Chooses the state that the parameterised test switches on and off.
    Script::Utils::Reactive<bool> CharacterDependencies::*state;
};

// GoogleTest finds this function by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const SelfCancel& cancel, std::ostream* out) {
    *out << cancel.name;
}

class GrenadeSelfCancelTest : public CharacterGrenadeToUiTest,
                              public ::testing::WithParamInterface<SelfCancel> {};

TEST_P(GrenadeSelfCancelTest, ASwingTheCharacterEndedThrowsNothingOnRelease) {
    const int finger = PressOn(Paths::GrenadeButton);
    Frames(10);
    (hub.*GetParam().state).SetValue(true);
    EXPECT_FALSE(hub.IsSwingingGrenade.Value());
    EXPECT_FALSE(Shown(Paths::GrenadeCancelButton));
    (hub.*GetParam().state).SetValue(false);
    // The state is false again by now and refuses nothing, so only the ended swing can keep this
    // release from throwing.
    driver.Release(finger);

    runtime.Advance(0.3);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 1);
    EXPECT_EQ(GrenadesOut(), 0);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(States, GrenadeSelfCancelTest,
                         ::testing::Values(SelfCancel{"Jump", &CharacterDependencies::IsJumpingObstacle},
                                           SelfCancel{"Reload", &CharacterDependencies::IsReloading},
                                           SelfCancel{"Healing", &CharacterDependencies::IsHealing}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterGrenadeToUiTest, AfterTheLastGrenadeTheButtonStaysHidden) {
    HoldAndRelease(5);
    EXPECT_FALSE(Shown(Paths::GrenadeButton));
    // Well past the cooldown, so the button is hidden here because no grenade is left.
    runtime.Advance(2.0);
    EXPECT_FALSE(Shown(Paths::GrenadeButton));
}

TEST_F(CharacterGrenadeToUiTest, AGrenadePickedUpDuringTheCooldownShowsTheButtonAtOnce) {
    HoldAndRelease(5);
    // Still inside the cooldown; the pickup has to show the button without waiting for it to end.
    runtime.Advance(0.5);
    ASSERT_FALSE(Shown(Paths::GrenadeButton));
    ASSERT_TRUE(grenade.PickGrenade());
    EXPECT_TRUE(Shown(Paths::GrenadeButton));
    EXPECT_EQ(driver.Text(Paths::GrenadeCounter), "1/ 1");
}

TEST_F(CharacterGrenadeToUiTest, WithGrenadesLeftTheButtonComesBackAfterTheCooldown) {
    // The limit is set before the count, so the text that the count's change produces reads 3/ 3.
    grenade.maxGrenadeCount = 3;
    grenade.CurrentGrenadeCount.SetValue(3);
    EXPECT_EQ(driver.Text(Paths::GrenadeCounter), "3/ 3");

    HoldAndRelease(5);
    EXPECT_EQ(driver.Text(Paths::GrenadeCounter), "2/ 3");
    EXPECT_FALSE(Shown(Paths::GrenadeButton));
    // Still hidden after 1.3 s and back by 1.3 + 0.3 = 1.6 s, which brackets the cooldown.
    runtime.Advance(1.3);
    EXPECT_FALSE(Shown(Paths::GrenadeButton));
    runtime.Advance(0.3);
    EXPECT_TRUE(Shown(Paths::GrenadeButton));
}

TEST_F(CharacterGrenadeToUiTest, WithoutAGrenadeTheButtonIsHidden) {
    grenade.CurrentGrenadeCount.SetValue(0);
    EXPECT_FALSE(Shown(Paths::GrenadeButton));
    EXPECT_EQ(driver.Text(Paths::GrenadeCounter), "0/ 1");
}

// A finger that slides off the held grenade button; the release comes this many frames later.
class GrenadeSlideOffTest : public CharacterGrenadeToUiTest, public ::testing::WithParamInterface<int> {};

TEST_P(GrenadeSlideOffTest, SlidingOffTheButtonPutsTheGrenadeAway) {
    // The states are checked once the finger is up, so neither leaving the button nor the later
    // release may throw.
    driver.PressAndSlideOff(Paths::GrenadeButton, GetParam());

    EXPECT_FALSE(hub.IsSwingingGrenade.Value());
    EXPECT_FALSE(grenade.IsSwinging());
    EXPECT_FALSE(Shown(Paths::GrenadeCancelButton));
    runtime.Advance(0.3);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 1);
    EXPECT_EQ(GrenadesOut(), 0);

    // Shows that the slide left no half-finished press behind.
    HoldAndRelease(5);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 0) << "the button works again at the next press";
}

// From a release with no frames in between to one a full 60 frames later, since the result must
// not depend on the gap.
INSTANTIATE_TEST_SUITE_P(FramesBeforeRelease, GrenadeSlideOffTest, ::testing::Values(0, 1, 5, 60));

}  // namespace
