/*
 * Checks the timed player abilities, slow motion and the damage boost, and the panels that display
 * them. Adding time starts an ability, a countdown runs it down, and its end restores the neutral
 * values. Slow motion also halves the global time scale, which slows the game clock the damage
 * boost counts on. The UI tests reuse the player set up here, since the panels find it through
 * PlayerAbilities::instance.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/testing/LogCapture.h"
#include "engine/ui/Slider.h"
#include "game/legacy/PlayerAbilities.h"
#include "game/legacy/UiAbilityStats.h"
#include "tests/game/legacy/LegacyFixture.h"

namespace {

using Script::Player::PlayerAbilities;
using Script::Ui::Hangar::Skelvar_Legacy::UiAbilityStats;

class PlayerAbilitiesTest : public legacy_testing::LegacyFixture {
  protected:
    PlayerAbilitiesTest() {
        engine::GameObject& object = engine::GameObject::Create("Player");
        _abilities = &object.AddComponent<PlayerAbilities>();
        _object = object;
    }

    PlayerAbilities& Abilities() { return *_abilities; }

    // Simulated seconds until slow motion ends (unscaled clock).
    double SecondsUntilSloMoEnds() {
        const double start = engine::Time::UnscaledTime();
        EXPECT_TRUE(_runtime.RunUntil([this] { return !Abilities().sloMoEnabled; }, 100000));
        return engine::Time::UnscaledTime() - start;
    }

    engine::Ref<PlayerAbilities> _abilities;
    engine::Ref<engine::GameObject> _object;
};

TEST_F(PlayerAbilitiesTest, StartsIdleAndRegistersItself) {
    // The component has registered itself although no frame has been stepped yet.
    EXPECT_EQ(PlayerAbilities::instance.Get(), _abilities.Get());
    EXPECT_FALSE(Abilities().sloMoEnabled);
    EXPECT_FALSE(Abilities().damageMultiplierEnabled);
    EXPECT_EQ(Abilities().sloMoTimer.Value(), 0.f);
    EXPECT_EQ(Abilities().damageMultiplierTimer.Value(), 0.f);
    // The multiplier rests at 1, not 0, so that damage is unchanged while no boost is active.
    EXPECT_EQ(Abilities().damageMultiplier, 1.f);
}

TEST_F(PlayerAbilitiesTest, SloMoTimeAccumulatesAndRunsDownInRealSeconds) {
    Abilities().AddSloMoTime(2.f);
    Abilities().AddSloMoTime(2.f);
    EXPECT_FLOAT_EQ(Abilities().sloMoTimer.Value(), 4.f);
    EXPECT_TRUE(Abilities().sloMoEnabled);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);

    // 0.05 per 25 ms of half-speed game time: four seconds of the unscaled clock.
    EXPECT_NEAR(SecondsUntilSloMoEnds(), 4.0, 0.1);
    EXPECT_EQ(Abilities().sloMoTimer.Value(), 0.f);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

// The two parts of a boost combine differently: the second call sets the time to 3 again, not 6,
// while the multiplier grows from 1 to 1.5 and then 2.
TEST_F(PlayerAbilitiesTest, DamageBoostReplacesItsTimeAndAccumulatesItsMultiplier) {
    Abilities().AddDamageMultiplierTime(3.f, 0.5f);
    Abilities().AddDamageMultiplierTime(3.f, 0.5f);
    EXPECT_FLOAT_EQ(Abilities().damageMultiplierTimer.Value(), 3.f);
    EXPECT_FLOAT_EQ(Abilities().damageMultiplier, 2.f);

    _runtime.Advance(2.0);
    EXPECT_TRUE(Abilities().damageMultiplierEnabled);
    EXPECT_NEAR(Abilities().damageMultiplierTimer.Value(), 1.f, 0.1f);
    // 2.0 + 1.1 seconds is just past the 3 second boost; its end drops the whole accumulated
    // multiplier back to 1.
    _runtime.Advance(1.1);
    EXPECT_FALSE(Abilities().damageMultiplierEnabled);
    EXPECT_EQ(Abilities().damageMultiplierTimer.Value(), 0.f);
    EXPECT_EQ(Abilities().damageMultiplier, 1.f);
}

TEST_F(PlayerAbilitiesTest, DestroyedDuringSloMoGivesTimeItsNormalSpeedBack) {
    Abilities().AddSloMoTime(5.f);
    _runtime.Advance(1.0);
    // About four of the five seconds are left here, so the later return to 1 comes from the
    // destruction and not from the timer running out.
    ASSERT_EQ(engine::Time::TimeScale(), 0.5f);
    engine::Objects::Destroy(*_object);
    // Destruction is given frames to take effect. The time scale is global, so without the reset
    // it would stay at half speed after the player is gone.
    _runtime.StepFrames(2);
    EXPECT_FALSE(PlayerAbilities::instance);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

// The base class creates the player first, so the instance exists when the stats component starts.
class UiAbilityStatsTest : public PlayerAbilitiesTest {
  protected:
    UiAbilityStatsTest() {
        engine::GameObject& root = engine::GameObject::CreateUi("Stats");
        _stats = &root.AddComponent<UiAbilityStats>();
        _stats->damagePanel = engine::GameObject::CreateUi("DamagePanel", &root.GetTransform());
        _stats->sloMoPanel = engine::GameObject::CreateUi("SloMoPanel", &root.GetTransform());
        _stats->damageSlider = root.AddComponent<engine::ui::Slider>();
        _stats->sloMoSlider = _stats->sloMoPanel->AddComponent<engine::ui::Slider>();
        // The panels and sliders are assigned before this frame, in which the component starts and
        // hides both panels.
        _runtime.StepFrames(1);
    }

    engine::Ref<UiAbilityStats> _stats;
};

// The sliders show the time as a share of ten seconds: 5 gives 0.5 and 2 gives 0.2. The checks
// after each call run without a frame in between, so the panels must react to the timer change
// itself.
TEST_F(UiAbilityStatsTest, PanelsFollowTheTimers) {
    EXPECT_FALSE(_stats->sloMoPanel->ActiveSelf());
    EXPECT_FALSE(_stats->damagePanel->ActiveSelf());

    Abilities().AddDamageMultiplierTime(5.f, 1.f);
    EXPECT_TRUE(_stats->damagePanel->ActiveSelf());
    EXPECT_FALSE(_stats->sloMoPanel->ActiveSelf());
    EXPECT_FLOAT_EQ(_stats->damageSlider->Value(), 0.5f);

    Abilities().AddSloMoTime(2.f);
    EXPECT_TRUE(_stats->sloMoPanel->ActiveSelf());
    EXPECT_FLOAT_EQ(_stats->sloMoSlider->Value(), 0.2f);

    SecondsUntilSloMoEnds();
    EXPECT_FALSE(_stats->sloMoPanel->ActiveSelf());
    EXPECT_TRUE(_stats->damagePanel->ActiveSelf());
    // The boost counts on the game clock, which ran at half speed for those two seconds: 4 s are left.
    _runtime.Advance(3.8);
    EXPECT_TRUE(_stats->damagePanel->ActiveSelf());
    // 3.8 + 0.4 = 4.2 seconds passes the remaining 4, after the check at 3.8 has shown the panel
    // still open.
    _runtime.Advance(0.4);
    EXPECT_FALSE(_stats->damagePanel->ActiveSelf());
}

// Hiding must follow from the countdown's own step to 0, since the reset after it brings no
// further change of value to react to.
TEST_F(UiAbilityStatsTest, TimerLandingExactlyOnZeroHidesThePanel) {
    // One tick's worth: the countdown reaches exactly 0 and the final reset changes nothing.
    Abilities().AddSloMoTime(0.05f);
    Abilities().AddDamageMultiplierTime(0.05f, 1.f);
    ASSERT_TRUE(_stats->sloMoPanel->ActiveSelf());
    ASSERT_TRUE(_stats->damagePanel->ActiveSelf());
    _runtime.Advance(0.2);
    ASSERT_FALSE(Abilities().sloMoEnabled);
    ASSERT_FALSE(Abilities().damageMultiplierEnabled);
    EXPECT_FALSE(_stats->sloMoPanel->ActiveSelf());
    EXPECT_FALSE(_stats->damagePanel->ActiveSelf());
}

// Uses its own runtime and no fixture, so no player is ever created. The damage panel and both
// sliders stay unassigned, so this path has to stop before using them.
TEST(UiAbilityStatsAlone, WithoutPlayerAbilitiesLogsAndLeavesThePanels) {
    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
    engine::GameObject& root = engine::GameObject::CreateUi("Stats");
    auto& stats = root.AddComponent<UiAbilityStats>();
    stats.sloMoPanel = engine::GameObject::CreateUi("SloMoPanel", &root.GetTransform());
    runtime.StepFrames(1);
    // A time of 0 would normally hide the panel, but without a player it has to stay active. The
    // message is expected twice, over one stepped frame and this direct call.
    stats.ShowStats(0.f);
    EXPECT_EQ(
        log.Count("[UiAbilityStats] No PlayerAbilities in the scene: the ability panels stay as they are"),
        2);
    EXPECT_TRUE(stats.sloMoPanel->ActiveSelf());
}

}  // namespace
