#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputInjector.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/BattleMenus.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace menus_testing {

// A fresh device in a scratch directory, for the life of the object.
class ScratchDevice {
  public:
    ScratchDevice() {
        std::string pattern = (std::filesystem::temp_directory_path() / "war-battle-menus-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            _directory = pattern;
        }
        Forget();
        engine::Application::SetDataDirectory(_directory);
    }
    ~ScratchDevice() {
        Forget();
        engine::Application::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(_directory, ignored);
    }
    ScratchDevice(const ScratchDevice&) = delete;
    ScratchDevice& operator=(const ScratchDevice&) = delete;

  private:
    static void Forget() {
        Script::Utils::ProjectPrefsV2::ResetProcessState();
        Script::Utils::ProjectPrefs::ResetProcessState();
        engine::PlayerPrefs::Close();
    }

    std::filesystem::path _directory;
};

// Every scene the runtime built, in order, and how often the loader scene was among them.
class LoadedScenes {
  public:
    LoadedScenes() {
        _id = engine::SceneManager::AddSceneLoaded(
            [this](engine::Scene& scene, engine::LoadSceneMode) { _names.push_back(scene.Name()); });
    }
    ~LoadedScenes() { engine::SceneManager::RemoveSceneLoaded(_id); }
    LoadedScenes(const LoadedScenes&) = delete;
    LoadedScenes& operator=(const LoadedScenes&) = delete;

    int LoaderPasses() const {
        return static_cast<int>(
            std::count(_names.begin(), _names.end(), Script::Utils::SceneLoader::SceneName));
    }
    const std::vector<std::string>& Names() const { return _names; }

  private:
    std::vector<std::string> _names;
    int _id = 0;
};

// The loader scene as a stand-in that runs no pass: the tests read where a pass would go from the
// loader's target.
inline void UseLoaderStandIn() {
    engine::SceneRegistry::Register(Script::Utils::SceneLoader::SceneName,
                                    [] { engine::GameObject::Create("LoaderStandIn"); });
}

inline bool InLoader() {
    return engine::SceneManager::GetActiveScene().Name() == Script::Utils::SceneLoader::SceneName;
}

// A scene with nothing but the battle menus, a battle record current and the loader as a stand-in.
class BattleMenusTest : public ::testing::Test {
  protected:
    static constexpr const char* SceneName = "BattleMenusScene";

    BattleMenusTest() {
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
