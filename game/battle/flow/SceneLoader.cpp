#include "game/battle/flow/SceneLoader.h"

#include "engine/core/Scene.h"
#include "game/battle/flow/QualityAssistant.h"

namespace Script::Utils {

const std::vector<std::string> SceneLoader::BattleMaps = {"USSR_MP_Map",         "Egypet_MP_Map",
                                                          "Germany_MP_Map",      "France_MP_Map",
                                                          "MilitaryBase_MP_Map", "Jungle_MP_Map"};

void SceneLoader::LoadScene(const std::string& sceneName) {
    TargetSceneName = sceneName;
    engine::SceneManager::LoadScene(SceneName, engine::LoadSceneMode::Single);
}

void SceneLoader::LoadSceneHangar() {
    QualityAssistant::SetQualityLevelOnChangeScene(true);
    TargetSceneName = HangarSceneName;
    engine::SceneManager::LoadScene(SceneName, engine::LoadSceneMode::Single);
}

}  // namespace Script::Utils
