/*
 * Loads each map scene by name and checks that its HUD canvas is an overlay, that an event system
 * is present and that the expected widget paths resolve. The fixture registers the scenes and
 * loads one before each test body; the driver then looks up widgets in whatever scene is active.
 * No battle is started, so the HUD is seen in the state it has without a soldier.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/content/BattleHud.h"
#include "game/content/Maps.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Content {
namespace {

namespace Paths = BattleHudPaths;

// These paths must carry a button component, while those in the second list need only exist.
const char* const Buttons[] = {Paths::AimButton,     Paths::FireButton,          Paths::ReloadButton,
                               Paths::GrenadeButton, Paths::GrenadeCancelButton, Paths::JumpButton,
                               Paths::FirstAidButton};
const char* const Others[] = {Paths::MoveArea,          Paths::LookArea,
                              Paths::DamageValues,      Paths::AmmoCounter,
                              Paths::GrenadeCounter,    Paths::FirstAidCounter,
                              Paths::PlayerHealth,      Paths::PlayerHealthBar,
                              Paths::PlayerArmorBar,    Paths::PlayerArmorBackground,
                              Paths::PlayerArmorIcon,   Paths::ReloadProgress,
                              Paths::ReloadProgressRing};

class BattleHudSceneTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // Registration comes first because the scene is then loaded by its registered name.
        RegisterMapScenes();
        runtime.LoadScene(GetParam());
    }

    engine::testing::SteppedRuntime runtime;
    // Built from the runtime, so it must stay declared after it: members are initialised in
    // declaration order.
    engine::testing::UiDriver driver{runtime.Get()};
};

TEST_P(BattleHudSceneTest, EveryMapSceneHoldsTheHudWithEveryButtonAndCounter) {
    engine::GameObject* canvas = engine::SceneManager::GetActiveScene().FindRoot(Paths::Canvas);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->GetComponent<engine::ui::Canvas>(), nullptr);
    EXPECT_EQ(canvas->GetComponent<engine::ui::Canvas>()->GetRenderMode(),
              engine::ui::RenderMode::ScreenSpaceOverlay);
    EXPECT_NE(engine::ui::EventSystem::Current(), nullptr) << "the buttons hear fingers";

    for (const char* path : Buttons) {
        EXPECT_NE(driver.Find(path).GetComponent<Utils::Input::VardleButtonBase>(), nullptr) << path;
    }
    for (const char* path : Others) {
        EXPECT_TRUE(driver.Exists(path)) << path;
    }
    // The buttons a soldier without state sees are on the right half and reachable by a finger.
    for (const char* path : {Paths::AimButton, Paths::FireButton, Paths::GrenadeButton}) {
        // A centre exactly in the middle fails: on a screen 1000 wide, x must be above 500.
        EXPECT_GT(driver.CenterOf(path).x, engine::Screen::Width() / 2.f) << path;
        EXPECT_NO_THROW(driver.Click(path)) << path;
    }
}

// The scene name becomes the test name, so it may hold only letters, digits and underscores and
// must be unique.
INSTANTIATE_TEST_SUITE_P(Maps, BattleHudSceneTest, ::testing::ValuesIn(MapSceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Script::Content
