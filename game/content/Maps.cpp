#include "game/content/Maps.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/MapLoader.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/AdaptiveQuality.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/flow/RoomManager.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/BattleHud.h"
#include "game/content/BattleMenus.h"
#include "game/content/BattleView.h"
#include "game/content/Combat.h"
#include "game/content/MapObjects.h"
#include "game/content/Tutorial.h"

namespace Script::Content {

namespace {

using engine::GameObject;

// The match's scene components. The spawner comes after the registry, so that when the map starts the
// registry already answers the soldiers it spawns.
void BuildMatchObjects() {
    GameObject::Create(RegistryObjectName).AddComponent<Managers::ActiveCharactersManager>();
    // The scene stores the spawner's lists as its own collection step fills them.
    GameObject::Create(SpawnerObjectName).AddComponent<Managers::MapLocalSpawner>().CollectComponents();
    GameObject::Create(RoomManagerObjectName).AddComponent<Managers::RoomManager>();
}

}  // namespace

std::vector<std::string> MapSceneNames() {
    std::vector<std::string> names{Utils::SceneLoader::TutorialMapName};
    names.insert(names.end(), Utils::SceneLoader::BattleMaps.begin(), Utils::SceneLoader::BattleMaps.end());
    return names;
}

bool IsBattleMap(const std::string& sceneName) {
    const auto& maps = Utils::SceneLoader::BattleMaps;
    return std::find(maps.begin(), maps.end(), sceneName) != maps.end();
}

bool BuildMapScene(const std::string& sceneName, MapContent content) {
    engine::MapLoadResult result;
    const bool loaded = engine::MapLoader::Load(MapAssetFolder + sceneName, result);
    if (!loaded) {
        engine::Log::Error("[Maps] The map scene {0} has no usable map file", sceneName);
    }
    // The spawner parents every soldier here; the map files leave it to the scene.
    GameObject::Create(CharactersRootName);
    BuildBattlePools();
    InstallMapCombatObjects(result.roots);
    if (content != MapContent::Battle) {
        return loaded;
    }
    GameObject::Create(AdaptiveQualityObjectName).AddComponent<Utils::AdaptiveQuality>();
    BuildBattleView();
    BuildBattleHud();
    // Without its points a spawner cannot start a match, so a map that failed to load gets none.
    if (loaded && IsBattleMap(sceneName)) {
        BuildMatchObjects();
        PlaceMapObjects(result.roots);
    } else if (loaded && sceneName == Utils::SceneLoader::TutorialMapName) {
        BuildTutorialScene(result.roots);
    }
    BuildBattleMenus();
    return loaded;
}

void RegisterMapScenes(MapContent content) {
    RegisterCombatTemplates();
    for (const std::string& name : MapSceneNames()) {
        engine::SceneRegistry::Register(name, [name, content] { BuildMapScene(name, content); });
    }
}

}  // namespace Script::Content
