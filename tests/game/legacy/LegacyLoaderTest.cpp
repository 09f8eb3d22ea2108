/*
 * Checks how the battle scene index moves and which scene the Loader scene hands over to. The
 * index and the first-launch flag are kept in PlayerPrefs, while the requested target is the
 * static SceneToLoad. The fixture wipes the first two and sets the target to MainMenu before each
 * test, so a test states only what differs from a fresh device.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/content/Legacy.h"
#include "game/legacy/BattleSceneSelector.h"
#include "game/legacy/LocalPlayerProfile.h"
#include "game/legacy/SceneLoaderParameters.h"
#include "game/legacy/SceneLoaderSkelvar.h"
#include "tests/game/legacy/LegacyFixture.h"

namespace {

using Script::Player::LocalPlayerProfile;
using Script::Utils::BattleSceneSelector;
using Script::Utils::SceneLoaders::SceneLoaderParameters;
using Script::Utils::SceneLoaders::SceneLoaderSkelvar;

// One row of the table: both results start from the same index and do not build on each other.
struct IndexStep {
    int before;
    int afterReduce;
    int afterCompleted;
};

class BattleSceneSelectorSteps : public legacy_testing::LegacyFixture,
                                 public ::testing::WithParamInterface<IndexStep> {};

TEST_P(BattleSceneSelectorSteps, ReduceStepsBackFromBossAndCompletionWraps) {
    const IndexStep step = GetParam();
    BattleSceneSelector::SetSceneIndex(step.before);
    BattleSceneSelector::ReduceSceneFromBoss();
    EXPECT_EQ(BattleSceneSelector::SceneIndex(), step.afterReduce);

    // The index is set again because the reduction above may already have moved it.
    BattleSceneSelector::SetSceneIndex(step.before);
    BattleSceneSelector::CurrentSceneCompleted();
    EXPECT_EQ(BattleSceneSelector::SceneIndex(), step.afterCompleted);
    // The stored value is checked as well as the getter, so the new index is known to have reached
    // PlayerPrefs.
    EXPECT_EQ(engine::PlayerPrefs::FindInt("BattleSceneIndex"), step.afterCompleted);
}

// Reduction moves 2, 4 and 6 down by one and leaves 1, 3 and 5 alone, so repeating it does not
// slide further back. Completion adds one, and 6 wraps to 1. An index of 0 gives 1 in both cases.
INSTANTIATE_TEST_SUITE_P(Indexes, BattleSceneSelectorSteps,
                         ::testing::Values(IndexStep{0, 1, 1}, IndexStep{1, 1, 2}, IndexStep{2, 1, 3},
                                           IndexStep{3, 3, 4}, IndexStep{4, 3, 5}, IndexStep{5, 5, 6},
                                           IndexStep{6, 5, 1}));

class LegacyLoaderTest : public legacy_testing::LegacyFixture {
  protected:
    LegacyLoaderTest() {
        Script::Content::RegisterLegacyScenes();
        // The battle levels are the earlier game's own content; an empty level stands in for each here.
        for (int index = 1; index <= 6; ++index) {
            engine::SceneRegistry::Register("BattleScene" + std::to_string(index),
                                            [] { engine::GameObject::Create("Level"); });
        }
    }

    // Runs the loader until it replaced itself.
    std::string PassThroughLoader() {
        _runtime.LoadScene("Loader");
        EXPECT_EQ(ActiveScene(), "Loader");
        // The limit turns a loader that never leaves into a failed expectation instead of an
        // endless run.
        EXPECT_TRUE(_runtime.RunUntil([] { return ActiveScene() != "Loader"; }, 600));
        return ActiveScene();
    }
};

// SceneToLoad is MainMenu from the start, yet the first pass goes to BattleScene1: a first launch
// overrides the target. That pass stores the flag as false, so the second pass follows the target.
TEST_F(LegacyLoaderTest, FirstLaunchGoesToTheCurrentLevelThenTheStoredTarget) {
    EXPECT_TRUE(BattleSceneSelector::GetCurrentBattleScene() == "BattleScene1");
    // A missing key is what counts as a first launch here; no true value is ever stored
    // beforehand.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("IsFirstLaunch"));

    EXPECT_EQ(PassThroughLoader(), "BattleScene1");
    EXPECT_EQ(engine::PlayerPrefs::FindBool("IsFirstLaunch"), false);
    EXPECT_FALSE(SceneLoaderSkelvar::IsFirstLaunch());

    EXPECT_EQ(PassThroughLoader(), "MainMenu");
}

TEST_F(LegacyLoaderTest, LaterLaunchLoadsTheSceneAskedFor) {
    SceneLoaderSkelvar::SetIsFirstLaunch(false);
    BattleSceneSelector::SetSceneIndex(4);
    SceneLoaderParameters::LoadCurrentBattleScene();
    EXPECT_EQ(SceneLoaderParameters::SceneToLoad, "BattleScene4");
    // The Loader scene is active only after a frame has been stepped.
    _runtime.StepFrames(1);
    EXPECT_EQ(ActiveScene(), "Loader");
    EXPECT_TRUE(_runtime.RunUntil([] { return ActiveScene() != "Loader"; }, 600));
    EXPECT_EQ(ActiveScene(), "BattleScene4");
}

TEST_F(LegacyLoaderTest, LoadMainMenuRestartsTimeAndGoesThroughTheLoader) {
    // With the first-launch flag still unset the loader would go to the current battle scene and
    // not to the menu.
    SceneLoaderSkelvar::SetIsFirstLaunch(false);
    // The target and the time scale start away from their expected values, so the checks below can
    // pass only if LoadMainMenu sets both.
    SceneLoaderParameters::SceneToLoad = "BattleScene2";
    engine::Time::SetTimeScale(0.f);
    SceneLoaderParameters::LoadMainMenu();
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(SceneLoaderParameters::SceneToLoad, "MainMenu");
    EXPECT_TRUE(_runtime.RunUntil([] { return ActiveScene() == "MainMenu"; }, 600));
}

// The threshold lies between 4 and 5: writing 4 leaves index 4 alone, writing 5 reduces it to 3.
// The counter itself keeps the 5 and is not reset by the reduction.
TEST_F(LegacyLoaderTest, ManyRoundsWithoutAWinStepBackFromTheBoss) {
    BattleSceneSelector::SetSceneIndex(4);
    LocalPlayerProfile::SetRoundsWithOutWin(4);
    EXPECT_EQ(BattleSceneSelector::SceneIndex(), 4);
    LocalPlayerProfile::SetRoundsWithOutWin(5);
    EXPECT_EQ(BattleSceneSelector::SceneIndex(), 3);
    EXPECT_EQ(LocalPlayerProfile::RoundsWithOutWin(), 5);

    // Each write above four reduces again: from 6 to 5, then 5 stays.
    BattleSceneSelector::SetSceneIndex(6);
    LocalPlayerProfile::SetRoundsWithOutWin(6);
    EXPECT_EQ(BattleSceneSelector::SceneIndex(), 5);
}

}  // namespace
