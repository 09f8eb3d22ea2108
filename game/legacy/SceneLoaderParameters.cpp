/*
 * Passes the next scene's name to the loader scene through static state.
 */
#include "game/legacy/SceneLoaderParameters.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/legacy/BattleSceneSelector.h"

namespace Script::Utils::SceneLoaders {

std::string SceneLoaderParameters::SceneToLoad = MainMenuSceneName;
SceneLoaderParameters::FadeOnLoadCompleted SceneLoaderParameters::FadeType = FadeOnLoadCompleted::None;

void SceneLoaderParameters::LoadMainMenu() {
    engine::Time::SetTimeScale(1.f);
    // The target is written before the loader scene is requested, because the loader reads it in
    // its Start. The time scale is reset above since a pause leaves it at 0.
    SceneToLoad = MainMenuSceneName;
    engine::SceneManager::LoadScene(LoaderSceneName);
}

void SceneLoaderParameters::LoadCurrentBattleScene() {
    SceneToLoad = BattleSceneSelector::GetCurrentBattleScene();
    engine::SceneManager::LoadScene(LoaderSceneName);
}

}  // namespace Script::Utils::SceneLoaders
