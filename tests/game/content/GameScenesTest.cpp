/*
 * Checks which scenes the game registers and what the loader and hangar scenes hold once loaded.
 * The first test reads the scene registry alone, while the fixture's tests load a scene into a
 * stepped runtime and look up its objects by path through a UI driver. They depend on state that
 * outlives a test: preferences, the profile flag, the loader's statics and the cancellation token.
 * The fixture therefore puts that state in order before each test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Slider.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/GameContent.h"
#include "game/content/Hangar.h"
#include "game/content/Loader.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/BackendOperationWindow.h"

namespace Script::Content {
namespace {

using engine::SceneRegistry;
using Utils::SceneLoader;

TEST(GameScenesTest, TheLoaderIsBuildIndexZeroThenTheHangarThenTheMaps) {
    engine::testing::SteppedRuntime runtime;
    // The registry is static, so scenes registered earlier in the same process would shift the
    // indexes. Clearing it first makes index 0 the first scene that RegisterGameContent adds.
    SceneRegistry::Clear();
    RegisterGameContent();
    std::vector<std::string> inBuildOrder;
    for (int index = 0; index < SceneRegistry::Count(); ++index) {
        inBuildOrder.push_back(SceneRegistry::NameOf(index));
    }
    EXPECT_EQ(inBuildOrder, (std::vector<std::string>{
                                "SceneLoader", "SceneHangar", "Tutorial_Map", "USSR_MP_Map", "Egypet_MP_Map",
                                "Germany_MP_Map", "France_MP_Map", "MilitaryBase_MP_Map", "Jungle_MP_Map",
                                "Loader", "MainMenu", "BattleScene1", "BattleScene2", "BattleScene3",
                                "BattleScene4", "BattleScene5", "BattleScene6"}));
    EXPECT_EQ(EntrySceneName, inBuildOrder.front());
    // A background is looked up by the target scene's own name, so a new loader target needs a
    // sprite with exactly that name.
    for (const std::string& target : LoaderTargets()) {
        EXPECT_NE(engine::Resources::LoadSprite("LoaderBackgrounds/" + target), nullptr) << target;
    }
}

// A later pass towards a battle map: the loader's first wait needs no backend.
class LoaderSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old store and process state go first. The profile flag and the finished tutorial are
        // set after the resets, so that nothing left by another test decides them.
        engine::PlayerPrefs::Close();
        Utils::ProjectPrefsV2::ResetProcessState();
        Managers::GlobalCancellationToken::ResetForTests();
        Managers::GameState::IsProfileLoaded = true;
        Utils::ProjectPrefsV2::Player::SetIsTutorialCompleted(true);
        RegisterGameContent();
    }
    void TearDown() override {
        Managers::GameState::IsProfileLoaded = false;
        // Statics survive the fixture, so a target left here would still be set when the next test
        // loads the loader.
        SceneLoader::TargetSceneName.clear();
        Profile::BackendOperationWindow::ResetForTests();
        Managers::GlobalCancellationToken::ResetForTests();
        Utils::ProjectPrefsV2::ResetProcessState();
        engine::PlayerPrefs::Close();
    }

    engine::testing::SteppedRuntime _runtime;
};

TEST_F(LoaderSceneTest, EveryFieldOfTheLoaderIsWiredToItsObject) {
    // The target is static and must be set before the load, since the loader wakes up during it.
    SceneLoader::TargetSceneName = "USSR_MP_Map";
    _runtime.LoadScene(EntrySceneName);
    SceneLoader* loader = SceneLoader::Current();
    ASSERT_NE(loader, nullptr);
    engine::testing::UiDriver ui(_runtime.Get());

    // These compare addresses, so a field wired to another object of the right type fails as
    // surely as an empty one.
    EXPECT_EQ(loader->ConnectionError.Get(), &ui.Find(LoaderPanelPath));
    EXPECT_EQ(loader->ConnectionErrorText.Get(), &ui.Get<engine::ui::Text>(LoaderPanelTextPath));
    EXPECT_EQ(loader->ButtonNewVersion.Get(), &ui.Get<engine::ui::Button>(LoaderNewVersionButtonPath));
    EXPECT_EQ(loader->LabelFindingMatch.Get(), &ui.Get<engine::ui::Text>(LoaderMatchLabelPath));
    EXPECT_EQ(loader->slider.Get(), &ui.Get<engine::ui::Slider>(LoaderSliderPath));
    EXPECT_EQ(loader->progressText.Get(), &ui.Get<engine::ui::Text>(LoaderProgressTextPath));
    EXPECT_EQ(loader->loaderBg.Get(), &ui.Get<engine::ui::Image>(LoaderBackgroundPath));

    EXPECT_FALSE(ui.IsActive(LoaderPanelPath));
    EXPECT_FALSE(ui.Find(LoaderNewVersionButtonPath).ActiveSelf());
    EXPECT_FLOAT_EQ(loader->slider->MaxValue(), 100.f);
    EXPECT_EQ(ui.Text(LoaderProgressTextPath), "15%");
    EXPECT_EQ(ui.Text(LoaderMatchLabelPath), Utils::LocalizationManager::Localize("finding_player"));
    EXPECT_TRUE(SceneLoader::LoaderAwaked);
    EXPECT_NE(Managers::GlobalCancellationToken::Instance(), nullptr)
        << "the quit signal is in the entry scene";
}

TEST_F(LoaderSceneTest, TheHangarStartsItsScreensWithTheHeaderOverTheMainMenu) {
    Utils::ProjectPrefsV2::Player::SetName("Sgt_Kowalski");
    // The test goes straight to the hangar, so it sets by hand the flag that loading the loader
    // scene would have left true.
    SceneLoader::LoaderAwaked = true;
    _runtime.LoadScene(SceneLoader::HangarSceneName);
    _runtime.StepFrames(1);
    engine::testing::UiDriver ui(_runtime.Get());

    ASSERT_NE(Ui::Screens::UiSystem::Instance(), nullptr);
    EXPECT_NE(Ui::Hangar::MainScreen::ProfileValues::Instance(), nullptr);
    EXPECT_NE(Profile::BackendOperationWindow::Instance(), nullptr);
    EXPECT_TRUE(ui.IsActive(HangarMainMenuPath));
    EXPECT_TRUE(ui.IsActive(HangarHeaderPath));
    EXPECT_FALSE(ui.IsActive(HangarOverlayPath));
    EXPECT_FALSE(ui.IsActive(HangarConnectionScreenPath));
    // The name was stored before the scene loaded, so seeing it here shows that the header takes
    // it from the preferences.
    EXPECT_EQ(ui.Text(std::string(HangarHeaderPath) + "/Name"), "Sgt_Kowalski");
}

}  // namespace
}  // namespace Script::Content
