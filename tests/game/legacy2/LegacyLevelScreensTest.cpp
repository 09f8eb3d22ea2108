/*
 * Plays through the on-screen parts of a loaded battle level: the pause popup, the boost panels,
 * the enemy health bar and the roulette that follows a boss's death. The fixture loads level 1
 * from registered scenes, and the tests then act through UI paths, the level's static instances
 * and direct damage, stepping frames where a result needs time. Preferences, scene registry,
 * resources and time scale are global, so they are put back after a test and do not leak into the
 * next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Slider.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/content/Legacy.h"
#include "game/content/LegacyBattle.h"
#include "game/legacy/BattleSceneSelector.h"
#include "game/legacy/CharacterGolemBossPool.h"
#include "game/legacy/CharacterTurtlePool.h"
#include "game/legacy/GridLayout.h"
#include "game/legacy/PlayerAbilities.h"
#include "game/legacy/SceneLoaderParameters.h"
#include "game/legacy/SceneLoaderSkelvar.h"
#include "game/legacy/UiPauseMenu.h"
#include "game/legacy/UiRouletteSetRouletteItemSize.h"

namespace {

namespace Content = Script::Content;
using engine::GameObject;
using Script::Characters::CharacterHealth;
using Script::Player::PlayerAbilities;
using Script::Ui::Hangar::Skelvar_Legacy::GridLayout;
using Script::Ui::Hangar::Skelvar_Legacy::UiPauseMenu;
using Script::Ui::Hangar::Skelvar_Legacy::UiRouletteSetRouletteItemSize;

// A loaded level of the earlier game, reached from a device that already went through its first start.
class LegacyLevelScreensTest : public ::testing::Test {
  protected:
    // The order matters: loader settings and scene registrations have to be in place before
    // LoadScene asks for level 1 by name. The first-launch flag is written after DeleteAll so that
    // wiping the preferences cannot undo it.
    LegacyLevelScreensTest() {
        engine::PlayerPrefs::DeleteAll();
        Script::Utils::SceneLoaders::SceneLoaderParameters::SceneToLoad = "MainMenu";
        Script::Utils::SceneLoaders::SceneLoaderSkelvar::SetIsFirstLaunch(false);
        Content::RegisterLegacyScenes();
        Content::RegisterLegacyBattleScenes();
        _runtime.LoadScene(Content::LegacyBattleSceneName(1));
        _runtime.StepFrames(2);
    }
    // The body runs before the members are destroyed, so the runtime still exists while scenes and
    // resources are cleared. The scale is reset because a test can end with time slowed, as the
    // first pause test does at 0.5.
    ~LegacyLevelScreensTest() override {
        engine::SceneRegistry::Clear();
        engine::Resources::Clear();
        engine::PlayerPrefs::DeleteAll();
        engine::Time::SetTimeScale(1.f);
    }

    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().Name(); }

    float SliderValue(const char* path) const { return _ui.Get<engine::ui::Slider>(path).Value(); }

    static PlayerAbilities& Abilities() {
        EXPECT_TRUE(PlayerAbilities::instance) << "the level has no player boosts";
        return *PlayerAbilities::instance;
    }

    // An enemy of the pool, handed out as the level would, and its health.
    static CharacterHealth& Enemy(Script::Pools::EnemyCharacterPool& pool) {
        engine::Transform* enemy = pool.GetAndActive();
        EXPECT_NE(enemy, nullptr);
        CharacterHealth* health = enemy->GetGameObject().GetComponent<CharacterHealth>();
        EXPECT_NE(health, nullptr);
        return *health;
    }

    static void Hit(CharacterHealth& enemy, int damage) {
        enemy.TakeDamage(damage, {0.f, 1.f, 0.f}, false, false, false, -1, true);
    }

    engine::testing::SteppedRuntime _runtime;
    // Declared after the runtime because its initializer uses it, and members are built in
    // declaration order.
    engine::testing::UiDriver _ui{_runtime.Get()};
};

TEST_F(LegacyLevelScreensTest, PausePopupStopsTimeAndTheNoButtonGivesBackTheScaleItFound) {
    EXPECT_FALSE(_ui.IsActive(Content::LegacyPausePopupPath));
    // Slow motion sets the scale to 0.5 at once, which gives the popup something other than 1 to
    // restore.
    Abilities().AddSloMoTime(5.f);
    ASSERT_EQ(engine::Time::TimeScale(), 0.5f);
    _runtime.StepFrames(1);

    _ui.Click(Content::LegacyPauseButtonPath);
    EXPECT_TRUE(_ui.IsActive(Content::LegacyPausePopupPath));
    EXPECT_FALSE(_ui.IsActive(Content::LegacyPauseButtonPath));
    EXPECT_FALSE(_ui.IsActive(Content::LegacyAbilityStatsPath));
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_TRUE(_ui.Get<UiPauseMenu>(Content::LegacyPauseMenuPath).Showing());

    _ui.Click(Content::LegacyLeaveNoButtonPath);
    EXPECT_FALSE(_ui.IsActive(Content::LegacyPausePopupPath));
    EXPECT_TRUE(_ui.IsActive(Content::LegacyPauseButtonPath));
    EXPECT_TRUE(_ui.IsActive(Content::LegacySloMoPanelPath));
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_EQ(ActiveScene(), Content::LegacyBattleSceneName(1));
}

TEST_F(LegacyLevelScreensTest, PausePopupYesButtonLeavesThroughTheLoaderToTheMainMenu) {
    _ui.Click(Content::LegacyPauseButtonPath);
    ASSERT_EQ(engine::Time::TimeScale(), 0.f);
    _ui.Click(Content::LegacyLeaveYesButtonPath);
    // Leaving puts the scale back at once, before the main menu has loaded, so the load does not
    // run with stopped time.
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_TRUE(_runtime.RunUntil([] { return ActiveScene() == "MainMenu"; }, 600));
    EXPECT_TRUE(_ui.Exists(Content::LegacyPlayButtonPath));
}

TEST_F(LegacyLevelScreensTest, AbilityPanelShowsEachRunningBoostAndHidesItWhenItsTimeIsUp) {
    EXPECT_FALSE(_ui.IsActive(Content::LegacyDamagePanelPath));
    EXPECT_FALSE(_ui.IsActive(Content::LegacySloMoPanelPath));

    // The two boosts get different lengths, 1 and 3, so that one can be seen ending while the
    // other goes on.
    Abilities().AddSloMoTime(1.f);
    Abilities().AddDamageMultiplierTime(3.f, 1.f);
    EXPECT_TRUE(_ui.IsActive(Content::LegacySloMoPanelPath));
    EXPECT_TRUE(_ui.IsActive(Content::LegacyDamagePanelPath));
    // The sliders show time against a full length of 10: 1 / 10 = 0.1 and 3 / 10 = 0.3.
    EXPECT_FLOAT_EQ(SliderValue(Content::LegacySloMoSliderPath), 0.1f);
    EXPECT_FLOAT_EQ(SliderValue(Content::LegacyDamageSliderPath), 0.3f);

    _runtime.StepFrames(10);
    EXPECT_LT(SliderValue(Content::LegacySloMoSliderPath), 0.1f);
    EXPECT_LT(SliderValue(Content::LegacyDamageSliderPath), 0.3f);

    ASSERT_TRUE(_runtime.RunUntil([this] { return !_ui.IsActive(Content::LegacySloMoPanelPath); }, 2000));
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    // The longer boost is still counting.
    EXPECT_TRUE(_ui.IsActive(Content::LegacyDamagePanelPath));
    EXPECT_GT(SliderValue(Content::LegacyDamageSliderPath), 0.f);

    ASSERT_TRUE(_runtime.RunUntil([this] { return !_ui.IsActive(Content::LegacyDamagePanelPath); }, 4000));
    // Sliders can still be read by path after their panels are hidden, and both have come down to
    // exactly 0.
    EXPECT_EQ(SliderValue(Content::LegacyDamageSliderPath), 0.f);
    EXPECT_EQ(SliderValue(Content::LegacySloMoSliderPath), 0.f);
}

TEST_F(LegacyLevelScreensTest, EnemyBarFollowsTheLastEnemyHitAndHidesWhenItDies) {
    auto& turtles = *Script::Utils::Input::CharacterTurtlePool::instance;
    CharacterHealth& first = Enemy(turtles);
    CharacterHealth& second = Enemy(turtles);
    _runtime.StepFrames(1);
    EXPECT_FALSE(_ui.IsActive(Content::LegacyEnemyHpSliderPath));

    // A fifth of the health taken leaves 4/5 = 0.8. These divisions need a health that divides
    // evenly by 5 and by 2, or the expected ratios would be off.
    Hit(first, Content::LegacyTurtleHealth / 5);
    EXPECT_TRUE(_ui.IsActive(Content::LegacyEnemyHpSliderPath));
    EXPECT_FLOAT_EQ(SliderValue(Content::LegacyEnemyHpSliderPath), 0.8f);

    // The bar switches to the second enemy's own ratio, 1/2, rather than carrying on from the 0.8
    // of the first.
    Hit(second, Content::LegacyTurtleHealth / 2);
    EXPECT_FLOAT_EQ(SliderValue(Content::LegacyEnemyHpSliderPath), 0.5f);

    // Full health as damage is more than the 0.8 left, so this hit kills, and the bar hides
    // although the second enemy is still alive.
    Hit(first, Content::LegacyTurtleHealth);
    EXPECT_FALSE(_ui.IsActive(Content::LegacyEnemyHpSliderPath));
    // An ordinary enemy's death does not end the level.
    EXPECT_FALSE(_ui.IsActive(Content::LegacyLevelCompletedPath));

    Hit(second, 1);
    EXPECT_TRUE(_ui.IsActive(Content::LegacyEnemyHpSliderPath));
}

TEST_F(LegacyLevelScreensTest, BossDeathOpensTheRouletteAndItsStopOffersTheNextLevel) {
    EXPECT_FALSE(_ui.IsActive(Content::LegacyLevelCompletedPath));
    CharacterHealth& boss = Enemy(*Script::Utils::Input::CharacterGolemBossPool::instance);
    _runtime.StepFrames(1);
    // One point is left, which shows that the screen waits for the death and not just for a heavy
    // hit.
    Hit(boss, Content::LegacyBossHealth - 1);
    EXPECT_FALSE(_ui.IsActive(Content::LegacyLevelCompletedPath));

    Hit(boss, 1);
    EXPECT_TRUE(_ui.IsActive(Content::LegacyLevelCompletedPath));
    EXPECT_TRUE(_ui.IsActive(Content::LegacyRoulettePath));
    EXPECT_FALSE(_ui.IsActive(Content::LegacyNextLevelButtonPath));
    _runtime.StepFrames(2);
    // Four columns and three rows over the 600 by 300 prize board.
    const GridLayout& prizes = _ui.Get<GridLayout>(Content::LegacyRoulettePrizesPath);
    EXPECT_FLOAT_EQ(prizes.cellSize.x, 150.f);
    EXPECT_FLOAT_EQ(prizes.cellSize.y, 100.f);
    EXPECT_LT(_ui.Get<GridLayout>(Content::LegacyRouletteStripPath).paddingLeft, 0);
    EXPECT_FALSE(_ui.IsActive(Content::LegacyNextLevelButtonPath));

    const auto& strip = _ui.Get<UiRouletteSetRouletteItemSize>(Content::LegacyRouletteStripPath);
    ASSERT_TRUE(_runtime.RunUntil([this] { return _ui.IsActive(Content::LegacyNextLevelButtonPath); }, 5000));
    EXPECT_EQ(strip.Repeated(), 4);

    _ui.Click(Content::LegacyNextLevelButtonPath);
    // The index moves on at the click, before the wait for the new scene. It is read again after
    // the load to show that loading level 2 does not advance it a second time.
    EXPECT_EQ(Script::Utils::BattleSceneSelector::SceneIndex(), 2);
    EXPECT_TRUE(_runtime.RunUntil([] { return ActiveScene() == Content::LegacyBattleSceneName(2); }, 600));
    EXPECT_EQ(Script::Utils::BattleSceneSelector::SceneIndex(), 2);
    EXPECT_FALSE(_ui.IsActive(Content::LegacyLevelCompletedPath));
}

}  // namespace
