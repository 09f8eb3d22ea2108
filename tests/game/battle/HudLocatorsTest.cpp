/*
 * Checks the HUD's locators and counters with no soldier present: the HUD is built in a stepped
 * runtime, and what the static instances do is compared with what the UI driver finds at the same
 * paths. The tests follow the components through their life, from the state at wake, through
 * writes that are skipped when nothing changes, to the statics being cleared at the end. After a
 * Destroy one frame is stepped before the results are read. The statics are shared by the whole
 * process, so each test builds a HUD of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Image.h"
#include "game/battle/hud/AimButtonLocator.h"
#include "game/battle/hud/FireButtonLocator.h"
#include "game/battle/hud/GrenadeButtonLocator.h"
#include "game/battle/hud/GrenadeCancelButtonLocator.h"
#include "game/battle/hud/JumpButtonLocator.h"
#include "game/battle/hud/ReloadButtonLocator.h"
#include "game/battle/hud/ReloadingProgressLocator.h"
#include "game/battle/hud/UiAmmoCounter.h"
#include "game/battle/hud/UiFirstAidCounter.h"
#include "game/battle/hud/UiGrenadeCounter.h"
#include "game/battle/hud/UiPlayerHealthCounter.h"
#include "game/battle/hud/UseFirstAidButtonLocator.h"
#include "game/content/BattleHud.h"
#include "game/foundation/VardleButtonBase.h"

// The HUD's locators and counters on their own, as the battle HUD builds them.
namespace {

using namespace Script::Ui::Battle::Hud;
namespace Paths = Script::Content::BattleHudPaths;

class HudLocatorsTest : public ::testing::Test {
  protected:
    // The HUD is built in the constructor's body because the members, the runtime among them,
    // exist only by then. The driver takes runtime.Get(), so it has to stay declared after the
    // runtime.
    HudLocatorsTest() { hud = &Script::Content::BuildBattleHud(); }

    engine::GameObject& Find(const char* path) { return driver.Find(path); }

    engine::testing::SteppedRuntime runtime;
    engine::testing::UiDriver driver{runtime.Get()};
    engine::GameObject* hud = nullptr;
};

// A HUD path and whether its object is active right after the HUD is built, before a soldier's
// binder has touched it.
struct LocatorCase {
    const char* path;
    bool shownAtWake;
};

TEST_F(HudLocatorsTest, EveryLocatorIsFoundAndTheOptionalButtonsStartHidden) {
    // Pointers are compared, so a locator sitting on another object than the one at its path fails
    // here.
    EXPECT_EQ(AimButtonLocator::instance.Get(), Find(Paths::AimButton).GetComponent<AimButtonLocator>());
    EXPECT_EQ(FireButtonLocator::instance.Get(), Find(Paths::FireButton).GetComponent<FireButtonLocator>());
    EXPECT_EQ(ReloadButtonLocator::instance.Get(),
              Find(Paths::ReloadButton).GetComponent<ReloadButtonLocator>());
    EXPECT_EQ(GrenadeButtonLocator::instance.Get(),
              Find(Paths::GrenadeButton).GetComponent<GrenadeButtonLocator>());
    EXPECT_EQ(GrenadeCancelButtonLocator::instance.Get(),
              Find(Paths::GrenadeCancelButton).GetComponent<GrenadeCancelButtonLocator>());
    EXPECT_EQ(JumpButtonLocator::instance.Get(), Find(Paths::JumpButton).GetComponent<JumpButtonLocator>());
    EXPECT_EQ(UseFirstAidButtonLocator::instance.Get(),
              Find(Paths::FirstAidButton).GetComponent<UseFirstAidButtonLocator>());
    EXPECT_TRUE(FireButtonLocator::HaveInstance);
    EXPECT_TRUE(UiAmmoCounter::HaveInstance);
    EXPECT_TRUE(ReloadingProgressLocator::HaveInstance);
    EXPECT_NE(UiFirstAidCounter::instance.Get(), nullptr);
    EXPECT_NE(UiGrenadeCounter::instance.Get(), nullptr);
    EXPECT_NE(UiPlayerHealthCounter::instance.Get(), nullptr);

    // The reload button counts as shown although a full magazine hides it in battle: that hiding
    // needs a soldier, and there is none here.
    const LocatorCase cases[] = {
        {Paths::AimButton, true},       {Paths::FireButton, true},           {Paths::ReloadButton, true},
        {Paths::GrenadeButton, true},   {Paths::GrenadeCancelButton, false}, {Paths::JumpButton, false},
        {Paths::FirstAidButton, false}, {Paths::ReloadProgressRing, false}};
    for (const LocatorCase& c : cases) {
        EXPECT_EQ(driver.IsActive(c.path), c.shownAtWake) << c.path;
    }
}

TEST_F(HudLocatorsTest, TheFireButtonGreysAndWritesItsColourOnlyOnAChange) {
    auto& image = driver.Get<engine::ui::Image>(Paths::FireButton);
    FireButtonLocator& locator = *FireButtonLocator::instance;
    // Writes made while the HUD was built are part of this number, so the checks below compare
    // against it and not against zero.
    const int writes = image.Writes();

    locator.SetActiveButton(true);
    EXPECT_EQ(image.Writes(), writes) << "already white";
    locator.SetActiveButton(false);
    // The colour is compared as bytes, which avoids an exact comparison of fractions: the grey 150
    // is 150/255, about 0.588.
    EXPECT_EQ(engine::Color32::FromColor(image.GetColor()), (engine::Color32{150, 150, 150, 255}));
    locator.SetActiveButton(false);
    // Of the three calls so far only the first change to grey wrote: white on white and grey on
    // grey were both skipped, which makes one write over the baseline.
    EXPECT_EQ(image.Writes(), writes + 1);
    locator.SetActiveButton(true);
    EXPECT_EQ(engine::Color32::FromColor(image.GetColor()), (engine::Color32{255, 255, 255, 255}));
}

TEST_F(HudLocatorsTest, TheRingEmptiesWhenShownAndWritesItsFillOnlyOnAChange) {
    ReloadingProgressLocator& ring = *ReloadingProgressLocator::instance;
    auto& image = driver.Get<engine::ui::Image>(Paths::ReloadProgressRing);
    ring.SetShow(true);
    ring.SetFill(0.6f);
    // Counted after the first 0.6 has been written, so repeating the same fill must leave the
    // number as it is.
    const int writes = image.Writes();
    ring.SetFill(0.6f);
    EXPECT_EQ(image.Writes(), writes);

    ring.SetShow(false);
    EXPECT_FALSE(driver.IsActive(Paths::ReloadProgressRing));
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.f);
    // A fill set while the ring is hidden must not be seen later. The ring goes from 0.6 to 0 on
    // hiding, is given 0.3 while hidden, and is back at 0 once shown.
    ring.SetFill(0.3f);
    ring.SetShow(true);
    EXPECT_TRUE(driver.IsActive(Paths::ReloadProgressRing));
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.f) << "a new reload starts empty";
}

TEST_F(HudLocatorsTest, TheCountersWriteTheirLabels) {
    // The counters take finished text, so joining count and maximum is left to the caller.
    UiAmmoCounter::instance->SetAmmoCount("5/ 20");
    UiGrenadeCounter::instance->SetGrenadeCount("1/ 2");
    UiFirstAidCounter::instance->SetFirstAidsCount("0/ 1");
    EXPECT_EQ(driver.Text(Paths::AmmoCounter), "5/ 20");
    EXPECT_EQ(driver.Text(Paths::GrenadeCounter), "1/ 2");
    EXPECT_EQ(driver.Text(Paths::FirstAidCounter), "0/ 1");
}

TEST_F(HudLocatorsTest, ALocatorsEndClearsItsButtonExceptTheFireButtons) {
    auto& aim = driver.Get<Script::Utils::Input::VardleButtonBase>(Paths::AimButton);
    auto& fire = driver.Get<Script::Utils::Input::VardleButtonBase>(Paths::FireButton);
    aim.Up.AddListener([] {});
    aim.Down.AddListener([] {});
    fire.Down.AddListener([] {});
    // Only the locator components are destroyed. Their objects and buttons stay, so the references
    // aim and fire can still be read after the frame.
    engine::Objects::Destroy(*AimButtonLocator::instance);
    engine::Objects::Destroy(*FireButtonLocator::instance);
    runtime.StepFrames(1);

    // Two listeners were added to the aim button and both must be gone, while the fire button
    // keeps its one.
    EXPECT_EQ(aim.Up.ListenerCount() + aim.Down.ListenerCount(), 0);
    EXPECT_EQ(fire.Down.ListenerCount(), 1) << "the fire binder removes its own handlers";
    // HaveInstance and instance are two separate statics, so both are checked after the locator's
    // end.
    EXPECT_FALSE(FireButtonLocator::HaveInstance);
    EXPECT_EQ(FireButtonLocator::instance.Get(), nullptr);
}

TEST_F(HudLocatorsTest, TheHudsEndClearsTheStatics) {
    // Destroying the root takes the locators and counters below it along; hud is not used again
    // after this.
    engine::Objects::Destroy(*hud);
    runtime.StepFrames(1);

    EXPECT_FALSE(FireButtonLocator::HaveInstance);
    EXPECT_FALSE(UiAmmoCounter::HaveInstance);
    EXPECT_FALSE(ReloadingProgressLocator::HaveInstance);
    EXPECT_EQ(FireButtonLocator::instance.Get(), nullptr);
    EXPECT_EQ(AimButtonLocator::instance.Get(), nullptr);
    EXPECT_EQ(UiAmmoCounter::instance.Get(), nullptr);
}

}  // namespace
