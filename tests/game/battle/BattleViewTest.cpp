/*
 * Builds the battle view in a scene of its own, and later within the real maps, and checks it
 * together with the spawner and the match timer. Loading the scene creates the camera and the
 * canvas; a battle record is then set and a map spawner added, and stepping the runtime lets the
 * spawner hand the camera its target and the timer update the flag panel. The tests read the
 * results through the camera's static Main and through object paths. The record has to be set
 * before the spawner starts.
 */
#include "game/content/BattleView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/battle/camera/CameraController.h"
#include "game/battle/hud/Fadeout.h"
#include "game/battle/hud/TimerCaptureFlagPanelLocator.h"
#include "game/battle/hud/UiAimingMask.h"
#include "game/battle/hud/UiConnectionToBackEnd.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"
#include "game/foundation/UiExtensions.h"
#include "tests/game/battle/RosterTestFixture.h"

// The battle view as a map scene holds it: the camera that the spawner points at the local player's
// soldier, and the canvas whose flag-capture panel the match timer drives.
namespace {

using engine::GameObject;
using Script::Enums::MatchMode;
using Script::Enums::PlayersCount;
using Script::Enums::Team;
using Script::Managers::MapLocalSpawner;
using Script::Ui::Battle::Hud::TimerCaptureFlagPanelLocator;
using Script::Utils::CameraController;
namespace Content = Script::Content;

// Names a scene that holds the battle view and nothing else, so a test adds a spawner itself when
// it needs one.
constexpr const char* ViewScene = "BattleViewOnly";

class BattleViewTest : public roster_testing::RosterTest {
  protected:
    // The scene is registered before it is loaded by name, and each test starts with a newly built
    // view.
    BattleViewTest() {
        engine::SceneRegistry::Register(ViewScene, [] { Content::BuildBattleView(); });
        runtime.LoadScene(ViewScene);
    }

    engine::testing::UiDriver ui{runtime.Get()};
};

TEST_F(BattleViewTest, TheSceneHasTheBattleCameraAndEveryDisplayWithNothingCatchingAPress) {
    CameraController* camera = CameraController::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetGameObject().Name(), Content::BattleCameraName);
    EXPECT_EQ(camera->Target(), nullptr) << "no soldier before a spawner gives one";
    // The soldier is at the origin of these offsets. A negative x lies behind it, so a larger x
    // while aiming brings the camera nearer.
    EXPECT_LT(camera->targetOffset.x, 0.f) << "behind";
    EXPECT_GT(camera->targetOffset.y, 0.f) << "above";
    EXPECT_GT(camera->targetOffsetAiming.x, camera->targetOffset.x) << "closer while aiming";
    EXPECT_GT(camera->targetOffsetAimingSniper.x, camera->targetOffsetAiming.x) << "closest with a scope";
    EXPECT_GT(camera->lookOffset, 0.f);

    for (const char* path :
         {Content::AimingMaskDefaultPath, Content::AimingMaskSniperPath, Content::CaptureFlagTimerPath,
          Content::CaptureFlagTeamAScorePath, Content::CaptureFlagTeamBScorePath,
          Content::CaptureFlagTeamABarPath, Content::CaptureFlagTeamBBarPath,
          Content::CaptureFlagTeamAFlagPath, Content::CaptureFlagTeamBFlagPath, Content::PlayerNamePath,
          Content::FadeoutPath, Content::ConnectionToBackEndMessagePath}) {
        // Exists also finds objects under a hidden parent, such as the widgets of the flag panel,
        // which is inactive at this point.
        EXPECT_TRUE(ui.Exists(path)) << path;
    }
    GameObject& canvas = ui.Find(Content::BattleViewCanvasName);
    ASSERT_NE(canvas.GetComponent<engine::ui::Canvas>(), nullptr);
    // Passing true includes inactive objects. Otherwise a hidden panel could hold a graphic that
    // takes presses once it is shown.
    for (const engine::ui::Graphic* graphic : canvas.GetComponentsInChildren<engine::ui::Graphic>(true)) {
        EXPECT_FALSE(graphic->RaycastTarget()) << graphic->GetGameObject().Name();
    }
    for (const engine::ui::CanvasGroup* group :
         canvas.GetComponentsInChildren<engine::ui::CanvasGroup>(true)) {
        EXPECT_FALSE(group->BlocksRaycasts()) << group->GetGameObject().Name();
    }

    // The instance must be set although both masks are still transparent.
    ASSERT_TRUE(Script::Ui::Battle::Hud::UiAimingMask::instance);
    EXPECT_EQ(ui.Get<engine::ui::CanvasGroup>(Content::AimingMaskDefaultPath).Alpha(), 0.f);
    EXPECT_EQ(ui.Get<engine::ui::CanvasGroup>(Content::AimingMaskSniperPath).Alpha(), 0.f);
    ASSERT_TRUE(TimerCaptureFlagPanelLocator::instance);
    EXPECT_FALSE(ui.IsActive(Content::CaptureFlagPanelPath)) << "until a flag-capture timer shows it";
    ASSERT_TRUE(Script::Ui::UiConnectionToBackEnd::instance);
    EXPECT_FALSE(ui.IsActive(Content::ConnectionToBackEndPath));

    EXPECT_TRUE(ui.IsActive(Content::FadeoutPath));
    EXPECT_EQ(ui.Get<engine::ui::CanvasGroup>(Content::FadeoutPath).Alpha(), 1.f);
    // Runs 0.1 seconds past the end of the fade, so that the cover has been removed as well.
    runtime.Advance(Script::Ui::Battle::Fadeout::CancelFadeOut + 0.1);
    EXPECT_FALSE(ui.Exists(Content::FadeoutPath)) << "the cover is gone after its fade";
}

TEST_F(BattleViewTest, TheCameraFollowsTheLocalPlayersSoldierFromItsSpawnAndAfterARespawn) {
    Battle(MatchMode::TeamMatch, PlayersCount::OneXOne);
    MapLocalSpawner& spawner = Map();
    Frames();
    auto spawned = Spawned(spawner);
    // One against one is a match of two, but after the first frame the player's soldier is alone;
    // the bot arrives during the two seconds below.
    ASSERT_EQ(spawned.size(), 1u);
    CameraController& camera = *CameraController::Main();
    EXPECT_EQ(camera.Target(), &spawned[0]->GetGameObject());
    EXPECT_EQ(camera.GetComponent<engine::Camera>()->FieldOfView(), CameraController::DefaultFov);
    // Measured after a single frame, so a camera that glided over from far away would still be too
    // distant.
    const float distance =
        engine::Vector3::Distance(camera.GetTransform().Position(), spawned[0]->transform->Position());
    EXPECT_LT(distance, 6.f) << "it jumped to the soldier";

    // Bots are not followed.
    runtime.Advance(2.0);
    ASSERT_EQ(Spawned(spawner).size(), 2u);
    EXPECT_EQ(camera.Target(), &spawned[0]->GetGameObject());

    engine::Objects::Destroy(spawned[0]->GetGameObject());
    Frames();
    // The camera must let go of a destroyed soldier and not keep a dangling target.
    EXPECT_EQ(camera.Target(), nullptr);
    spawner.TryReSpawnCharacter(0, spawner.Players()[0].Team);
    // The new soldier appears after the respawn delay, so the clock runs just beyond it.
    runtime.Advance(MapLocalSpawner::ReSpawnDelaySeconds + 0.1);
    spawned = Spawned(spawner);
    ASSERT_EQ(spawned.size(), 2u);
    // The list now holds the bot and the new soldier, and their order is not relied on: the player
    // is found by the Id 0 that was respawned.
    const auto again = std::find_if(spawned.begin(), spawned.end(), [](auto* hub) { return hub->Id == 0; });
    ASSERT_NE(again, spawned.end());
    EXPECT_EQ(camera.Target(), &(*again)->GetGameObject());
}

TEST_F(BattleViewTest, OnlineTheCameraFollowsTheSoldierThisClientSpawned) {
    // The room is joined before the spawner is made, so that it starts as an online one and adds
    // this client's soldier.
    JoinPeersRoom();
    Battle(MatchMode::DeathMatch, PlayersCount::DeathMatch);
    MapLocalSpawner& spawner = Map();
    Frames(2);
    const auto spawned = Spawned(spawner);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(CameraController::Main()->Target(), &spawned[0]->GetGameObject());
}

TEST_F(BattleViewTest, TheMatchTimerShowsTheFlagPanelWithTheClockAndThePlayersSideInA) {
    Script::Data::BattleInfo& battle = Battle(MatchMode::CaptureFlagTeam, PlayersCount::ThreeXThree);
    Map();
    Frames();
    // The side is read from the record once the spawner has run, and the enemy is derived from it,
    // so the test holds whichever team the player has.
    const Team own = battle.PlayerTeam();
    const Team enemy = own == Team::A ? Team::B : Team::A;
    EXPECT_TRUE(ui.IsActive(Content::CaptureFlagPanelPath));
    EXPECT_EQ(ui.Text(Content::CaptureFlagTimerPath), Script::Utils::UiExtensions::SecondsToString(300u));

    // The enemy gets two points and the own side one. The own side scores last and so has the
    // flag, although it is behind.
    battle.TeamFlagScore.AddScore(enemy);
    battle.TeamFlagScore.AddScore(enemy);
    battle.TeamFlagScore.AddScore(own);
    runtime.Advance(1.0);
    // One second after 300 the clock shows 299. The A widgets show the player's side, so A reads 1
    // and B reads 2 whichever team that is.
    EXPECT_EQ(ui.Text(Content::CaptureFlagTimerPath), Script::Utils::UiExtensions::SecondsToString(299u));
    EXPECT_EQ(ui.Text(Content::CaptureFlagTeamAScorePath), "1");
    EXPECT_EQ(ui.Text(Content::CaptureFlagTeamBScorePath), "2");
    EXPECT_TRUE(ui.IsActive(Content::CaptureFlagTeamAFlagPath)) << "the own side scored last";
    EXPECT_FALSE(ui.IsActive(Content::CaptureFlagTeamBFlagPath));
    runtime.Advance(2.0);
    EXPECT_EQ(ui.Text(Content::CaptureFlagTimerPath), Script::Utils::UiExtensions::SecondsToString(297u));
}

TEST_F(BattleViewTest, InOtherModesThePanelStaysHidden) {
    for (const MatchMode mode : {MatchMode::TeamMatch, MatchMode::CapturePointsTeam, MatchMode::DeathMatch}) {
        // Loading the scene again gives each mode a new panel and clears away the spawner of the
        // pass before.
        runtime.LoadScene(ViewScene);
        Battle(mode, PlayersCount::OneXOne);
        Map();
        Frames();
        // Longer than one second, so the match timer has had time to tick and would have shown the
        // panel.
        runtime.Advance(1.5);
        EXPECT_FALSE(ui.IsActive(Content::CaptureFlagPanelPath)) << static_cast<int>(mode);
    }
}

class BattleViewOnMapsTest : public roster_testing::RosterTest,
                             public ::testing::WithParamInterface<std::string> {
  protected:
    // The maps are registered with their battle content before a test loads one by name.
    BattleViewOnMapsTest() {
        Content::RegisterGameContent();
        Content::RegisterMapScenes(Content::MapContent::Battle);
    }
};

TEST_P(BattleViewOnMapsTest, EveryMapHasTheBattleViewAndOnABattleMapTheCameraFollowsThePlayer) {
    // The map brings its own spawner, so the record has to be there before the scene loads.
    Battle(MatchMode::TeamMatch, PlayersCount::OneXOne);
    runtime.LoadScene(GetParam());
    Frames();
    engine::testing::UiDriver ui(runtime.Get());
    EXPECT_TRUE(ui.Exists(Content::BattleViewCanvasName));
    EXPECT_TRUE(ui.Exists(Content::PlayerNamePath));
    CameraController* camera = CameraController::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetGameObject().Name(), Content::BattleCameraName);
    // A map that is not a battle map still needs the camera and the canvas, but there is no
    // spawned soldier to follow, so the test ends here for it.
    if (!Content::IsBattleMap(GetParam())) {
        return;
    }
    ASSERT_NE(MapLocalSpawner::instance, nullptr);
    const auto spawned = Spawned(*MapLocalSpawner::instance);
    ASSERT_FALSE(spawned.empty());
    // Just one frame has run, and the player's soldier is the first to spawn, so it is at index 0.
    EXPECT_EQ(camera->Target(), &spawned[0]->GetGameObject());
}

// The scene name also serves as the test name, so it may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Maps, BattleViewOnMapsTest,
                         ::testing::Values("Tutorial_Map", "USSR_MP_Map", "Egypet_MP_Map", "Germany_MP_Map",
                                           "France_MP_Map", "MilitaryBase_MP_Map", "Jungle_MP_Map"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
