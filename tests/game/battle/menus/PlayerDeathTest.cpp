/*
 * Kills the main player offline and checks the consequences by mode: the loss count, the match
 * result and the way back through the loader about three seconds later. OfflineDeathTest starts a
 * complete battle and waits for the player to spawn, while TutorialDeathTest has its own runtime
 * and places the player by hand. After Kill the tests check what happens at once, then advance the
 * clock past the three-second mark for what is delayed. Loader passes are counted because the
 * death and the decided match can both ask for the way back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/realtime/NetworkView.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/BattleMenus.h"
#include "game/content/Characters.h"
#include "game/content/GameContent.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/battle/menus/BattleMenusFixture.h"
#include "tests/support/battle/OfflineBattle.h"

namespace menus_testing {
namespace {

using battle_testing::FindMainPlayer;
using battle_testing::OfflineBattle;
using battle_testing::OfflineBattleSettings;
using Script::Characters::CharacterDependencies;
using Script::Enums::MatchMode;
using Script::Enums::MatchResult;
using Script::Enums::PlayersCount;
using Script::Managers::GameState;
using Script::Utils::ProjectPrefsV2;
using Script::Utils::SceneLoader;
namespace Content = Script::Content;

// Skips damage and runs the death within the call, so its immediate effects can be checked on the
// next line.
void Kill(CharacterDependencies& character) {
    character.GetComponent<Script::Characters::CharacterHealth>()->Death(character.GetTransform().Position());
}

// An offline battle on a real map: the spawner, the bots, the registry that decides the match and the
// battle menus, with the loader as a stand-in once the map is up. The fight reports are refused at once.
class OfflineDeathTest : public ::testing::Test {
  protected:
    // Brings a battle to the point where the player has spawned and the match is still undecided.
    // The target scene name is cleared after the start, so that a name seen later was set by what
    // the test does and not by loading the map.
    void Start(MatchMode mode, PlayersCount players) {
        OfflineBattleSettings settings;
        settings.map = "Egypet_MP_Map";
        settings.mode = mode;
        settings.players = players;
        _battle = std::make_unique<OfflineBattle>(settings);
        ASSERT_TRUE(_battle->Start()) << _battle->Error();
        UseLoaderStandIn();
        SceneLoader::TargetSceneName.clear();
        _loaded = std::make_unique<LoadedScenes>();
        // The predicate stores what it finds, so when the wait ends _player already refers to the
        // spawned character.
        ASSERT_TRUE(Runtime().RunUntil([this] { return static_cast<bool>(_player = FindMainPlayer()); }, 120))
            << "the main player spawns";
        // Its components start, and the registry counts it.
        Runtime().StepFrames(2);
        ASSERT_FALSE(GameState::CurrentBattleInfo->MatchResult().has_value());
    }

    void TearDown() override {
        // Released in the reverse order of Start. The target name is static and outlives the
        // battle, so it is cleared last for the next test.
        _loaded.reset();
        _battle.reset();
        SceneLoader::TargetSceneName.clear();
    }

    engine::testing::SteppedRuntime& Runtime() { return _battle->Runtime(); }
    void Advance(double seconds) { Runtime().Advance(seconds); }

    engine::testing::LogCapture _log;
    std::unique_ptr<OfflineBattle> _battle;
    std::unique_ptr<LoadedScenes> _loaded;
    engine::Ref<CharacterDependencies> _player;
};

TEST_F(OfflineDeathTest, InOneAgainstOneTheDeathCountsALossShowsTheLoseWindowAndLoadsTheHangarOnce) {
    Start(MatchMode::TeamMatch, PlayersCount::OneXOne);
    engine::testing::UiDriver ui(Runtime().Get());
    Kill(*_player);

    // No frame has run since Kill: the loss, the log line, the result and the window all have to
    // come within the death itself.
    EXPECT_EQ(ProjectPrefsV2::Player::LosesWithoutAds(), 1);
    EXPECT_EQ(_log.Count(engine::LogLevel::Warning, "[OnPlayerCharacterDead] PlayerDeadWithout 1"), 1);
    EXPECT_EQ(GameState::CurrentBattleInfo->MatchResult(), MatchResult::Lose);
    EXPECT_TRUE(ui.IsActive(Content::MatchResultLosePath)) << "at once";
    EXPECT_FALSE(ui.IsActive(Content::MatchResultWinPath));

    Advance(2.9);
    EXPECT_FALSE(InLoader());
    EXPECT_TRUE(_player) << "the body lies until the way back";
    // The death's way back and the match record's both come due now: one pass of the loader.
    Advance(0.2);
    EXPECT_TRUE(InLoader());
    EXPECT_EQ(SceneLoader::TargetSceneName, SceneLoader::HangarSceneName);
    // Gives a second request time to show up as another pass; the count must stay at 1.
    Advance(1.0);
    EXPECT_EQ(_loaded->LoaderPasses(), 1) << ::testing::PrintToString(_loaded->Names());
}

TEST_F(OfflineDeathTest, AfterADecidedWinTheDeathIsNoLoss) {
    Start(MatchMode::TeamMatch, PlayersCount::OneXOne);
    // Decided before the death, so the death that counts as a loss in the test above finds a
    // result already there and must leave it at Win.
    GameState::CurrentBattleInfo->SetMatchResult(MatchResult::Win);
    Kill(*_player);

    EXPECT_EQ(ProjectPrefsV2::Player::LosesWithoutAds(), 0);
    EXPECT_EQ(_log.CountContaining("[OnPlayerCharacterDead] PlayerDeadWithout"), 0);
    EXPECT_EQ(GameState::CurrentBattleInfo->MatchResult(), MatchResult::Win);
    // The result and the death fall in the same frame, so 3.1 s is past the three-second wait of
    // either.
    Advance(3.1);
    EXPECT_TRUE(InLoader());
    Advance(1.0);
    EXPECT_EQ(_loaded->LoaderPasses(), 1);
}

TEST_F(OfflineDeathTest, InFlagCaptureOnlyTheNetworkViewGoesAfterThreeSeconds) {
    Start(MatchMode::CaptureFlagTeam, PlayersCount::OneXOne);
    // Without this, the check for null further down would also pass for a character that never had
    // a view.
    ASSERT_NE(_player->GetComponent<engine::realtime::NetworkView>(), nullptr);
    Kill(*_player);

    Advance(2.9);
    EXPECT_NE(_player->GetComponent<engine::realtime::NetworkView>(), nullptr);
    Advance(0.2);
    // An ASSERT, since the next line goes through _player.
    ASSERT_TRUE(_player) << "the character itself stays";
    EXPECT_EQ(_player->GetComponent<engine::realtime::NetworkView>(), nullptr);
    EXPECT_EQ(ProjectPrefsV2::Player::LosesWithoutAds(), 0);
    EXPECT_FALSE(GameState::CurrentBattleInfo->MatchResult().has_value());
    // Now 5.1 s after the death (2.9 + 0.2 + 2.0), and there must still be no way back to the
    // hangar in this mode.
    Advance(2.0);
    EXPECT_EQ(_loaded->LoaderPasses(), 0);
}

// The tutorial map with the main player placed on it by hand, as the tutorial's own scripts would.
class TutorialDeathTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the runtime already exists when Use()
    // replaces its data directory.
    TutorialDeathTest() {
        _device.Use();
        Script::Content::RegisterGameContent();
        UseLoaderStandIn();
        GameState::CurrentBattleInfo =
            std::make_shared<Script::Data::BattleInfo>(MatchMode::Tutorial, PlayersCount::OneXOne);
        GameState::CurrentBattleInfo->SetRoomInfo(false, "");
    }
    ~TutorialDeathTest() override {
        // The target name and the battle record are static, so they are reset here to keep the
        // tutorial mode from reaching later tests.
        SceneLoader::TargetSceneName.clear();
        GameState::CurrentBattleInfo =
            std::make_shared<Script::Data::BattleInfo>(MatchMode::TeamMatch, PlayersCount::EightXEight);
    }

    ScratchDevice _device;
    engine::testing::LogCapture _log;
    engine::testing::SteppedRuntime _runtime;
    LoadedScenes _loaded;
};

TEST_F(TutorialDeathTest, TheDeathCountsNoLossAndReportsNoResult) {
    _runtime.LoadScene(SceneLoader::TutorialMapName);
    engine::GameObject* player = engine::Objects::Instantiate(Content::MainPlayerTemplate);
    ASSERT_NE(player, nullptr);
    // Lets the character's components start before it is killed.
    _runtime.StepFrames(2);
    Kill(*player->GetComponent<CharacterDependencies>());
    // Passes the three-second mark before anything is checked, so the checks below that nothing
    // happened cover delayed effects too.
    _runtime.Advance(4.0);

    EXPECT_EQ(ProjectPrefsV2::Player::LosesWithoutAds(), 0);
    EXPECT_EQ(_log.CountContaining("[OnPlayerCharacterDead] PlayerDeadWithout"), 0);
    EXPECT_FALSE(GameState::CurrentBattleInfo->MatchResult().has_value());
    EXPECT_FALSE(GameState::CurrentBattleInfo->ServerTask().IsValid()) << "no fight-end report";
    // Only the tutorial's own restart goes through the loader, back to the tutorial map.
    EXPECT_EQ(_loaded.LoaderPasses(), 1);
    EXPECT_EQ(SceneLoader::TargetSceneName, SceneLoader::TutorialMapName);
}

}  // namespace
}  // namespace menus_testing
