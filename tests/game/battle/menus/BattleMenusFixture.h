#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputInjector.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/BattleMenus.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/game/data/PrefsTestFixture.h"
#include "tests/support/battle/LoadedScenes.h"

namespace menus_testing {

using battle_testing::LoadedScenes;
using battle_testing::UseLoaderStandIn;

// A fresh device in a scratch directory, removed with the object. Use() points the game at it; call it
// once the runtime exists, since the runtime's start picks a data directory of its own.
class ScratchDevice {
  public:
    ScratchDevice() = default;
    ~ScratchDevice() {
        prefs_testing::ForgetProcess();
        engine::Application::Reset();
    }
    ScratchDevice(const ScratchDevice&) = delete;
    ScratchDevice& operator=(const ScratchDevice&) = delete;

    void Use() {
        prefs_testing::ForgetProcess();
        engine::Application::SetDataDirectory(_directory.Path() / "data");
    }

  private:
    prefs_testing::TempDirectory _directory;
};

inline bool InLoader() {
    return engine::SceneManager::GetActiveScene().Name() == Script::Utils::SceneLoader::SceneName;
}

// A scene with nothing but the battle menus, a battle record current and the loader as a stand-in.
class BattleMenusTest : public ::testing::Test {
  protected:
    static constexpr const char* SceneName = "BattleMenusScene";

    BattleMenusTest() {
        device.Use();
        Script::Managers::GameState::CurrentBattleInfo = std::make_shared<Script::Data::BattleInfo>(
            Script::Enums::MatchMode::TeamMatch, Script::Enums::PlayersCount::OneXOne);
        Script::Utils::SceneLoader::TargetSceneName.clear();
        UseLoaderStandIn();
        engine::SceneRegistry::Register(SceneName, [] { Script::Content::BuildBattleMenus(); });
    }
    ~BattleMenusTest() override {
        Script::Utils::SceneLoader::TargetSceneName.clear();
        Script::Managers::GameState::CurrentBattleInfo = std::make_shared<Script::Data::BattleInfo>(
            Script::Enums::MatchMode::TeamMatch, Script::Enums::PlayersCount::EightXEight);
        engine::InputInjector::Reset();
    }

    void LoadMenus() {
        runtime.LoadScene(SceneName);
        // Their Start.
        runtime.StepFrames(1);
    }

    ScratchDevice device;
    engine::testing::LogCapture log;
    engine::testing::SteppedRuntime runtime;
    engine::testing::UiDriver ui{runtime.Get()};
    LoadedScenes loaded;
};

}  // namespace menus_testing
