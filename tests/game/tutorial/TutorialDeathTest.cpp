/*
 * Kills the player's soldier on the tutorial map and checks what follows through the fixture's
 * records. The registered loader scene only notes each target it is asked for in _loaderTargets,
 * so a restart shows up as one more entry there. The first test times that entry and looks for
 * traces of a fight result, while the second changes scene during the wait and expects no further
 * entry.
 */
#include <gtest/gtest.h>

#include "game/battle/character/CharacterHealth.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/tutorial/TutorialTestFixture.h"

// Dying on the tutorial map starts the map again; the death decides nothing and reports nothing.
namespace tutorial_testing {
namespace {

TEST_F(TutorialMapTest, DeathShowsLoseAndReloadsTheMapThreeSecondsLaterWithNoFightResult) {
    // Read before the death, so the later comparison holds whatever count the prefs start with.
    const int losesBefore = Script::Utils::ProjectPrefsV2::Player::LosesWithoutAds();
    auto* health = _player->GetComponent<Script::Characters::CharacterHealth>();
    ASSERT_NE(health, nullptr);
    const double died = _runtime->Now();
    health->TakeDamage(100000, _player->GetTransform().Position(), false, false, false, 0, false);
    ASSERT_TRUE(Hub().IsDead.Value());
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(WinShown());

    // Stops 0.1 s short of the delay, so a restart that came early would already be in the list.
    _runtime.Advance(2.9);
    EXPECT_TRUE(_loaderTargets.empty()) << "the restart waits 3 s";
    ASSERT_TRUE(PumpUntil([&] { return !_loaderTargets.empty(); }));
    EXPECT_NEAR(_runtime->Now() - died, 3.0, 0.05);
    EXPECT_EQ(_loaderTargets, std::vector<std::string>{SceneLoader::TutorialMapName})
        << "the loader is asked for the active scene, the tutorial map";

    PumpFor(4.0);
    EXPECT_EQ(_loaderTargets.size(), 1u) << "one restart";
    EXPECT_FALSE(GameState::CurrentBattleInfo->MatchResult().has_value()) << "the death decided no match";
    EXPECT_EQ(Script::Utils::ProjectPrefsV2::Player::LosesWithoutAds(), losesBefore) << "no loss counted";
    EXPECT_EQ(RequestsTo(FightEndPath), 0);
    // The fixture's setup has already put one fight row in the table, so zero here means that row
    // is still open.
    EXPECT_EQ(Db().Rows("SELECT client_id FROM fight WHERE ended_at IS NOT NULL"), 0u);
}

TEST_F(TutorialMapTest, ASceneLeftBeforeTheRestartLoadsNothingMore) {
    auto* health = _player->GetComponent<Script::Characters::CharacterHealth>();
    ASSERT_NE(health, nullptr);
    health->TakeDamage(100000, _player->GetTransform().Position(), false, false, false, 0, false);
    ASSERT_TRUE(Hub().IsDead.Value());
    // Something else takes the player away first (the pause menu's exit, for one).
    SceneLoader::LoadSceneHangar();
    _runtime.StepFrames(2);
    ASSERT_EQ(_loaderTargets, std::vector<std::string>{SceneLoader::HangarSceneName});
    // Outlasts the 3 s delay counted from the death, so a surviving restart would have added a
    // second entry.
    PumpFor(5.0);
    EXPECT_EQ(_loaderTargets.size(), 1u) << "the pending restart ended with its component";
}

}  // namespace
}  // namespace tutorial_testing
