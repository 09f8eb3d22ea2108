#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/battle/flow/SceneLoader.h"

namespace battle_testing {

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

}  // namespace battle_testing
