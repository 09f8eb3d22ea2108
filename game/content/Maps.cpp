#include "game/content/Maps.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/MapLoader.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/Combat.h"

namespace Script::Content {

std::vector<std::string> MapSceneNames() {
    std::vector<std::string> names{Utils::SceneLoader::TutorialMapName};
    names.insert(names.end(), Utils::SceneLoader::BattleMaps.begin(), Utils::SceneLoader::BattleMaps.end());
    return names;
}

bool BuildMapScene(const std::string& sceneName) {
    engine::MapLoadResult result;
    const bool loaded = engine::MapLoader::Load(MapAssetFolder + sceneName, result);
    if (!loaded) {
        engine::Log::Error("[Maps] The map scene {0} has no usable map file", sceneName);
    }
    // The spawner parents every soldier here; the map files leave it to the scene.
    engine::GameObject::Create(CharactersRootName);
    BuildBattlePools();
    InstallMapCombatObjects(result.roots);
    return loaded;
}

void RegisterMapScenes() {
    RegisterCombatTemplates();
    for (const std::string& name : MapSceneNames()) {
        engine::SceneRegistry::Register(name, [name] { BuildMapScene(name); });
    }
}

}  // namespace Script::Content
