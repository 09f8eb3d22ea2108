/*
 * Starts loading the target scene as soon as the loader scene starts, then mirrors the progress on
 * a slider every frame, with an optional fade to black near the end.
 */
#include "game/legacy/SceneLoaderSkelvar.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/legacy/BattleSceneSelector.h"
#include "game/legacy/SceneLoaderParameters.h"

namespace Script::Utils::SceneLoaders {

bool SceneLoaderSkelvar::IsFirstLaunch() {
    return engine::PlayerPrefs::GetBool(IsFirstLaunchKey, true);
}

void SceneLoaderSkelvar::SetIsFirstLaunch(bool value) {
    engine::PlayerPrefs::SetBool(IsFirstLaunchKey, value);
}

void SceneLoaderSkelvar::Start() {
    if (blackFlickAlpha) {
        blackFlickAlpha->SetAlpha(0.f);
    }
    // On a first launch SceneToLoad is ignored. The flag has to be read here, before it is cleared
    // below, or the first launch would never be noticed.
    const std::string target =
        IsFirstLaunch() ? BattleSceneSelector::GetCurrentBattleScene() : SceneLoaderParameters::SceneToLoad;
    _loading = engine::SceneManager::LoadSceneAsync(target);
    SetIsFirstLaunch(false);
}

void SceneLoaderSkelvar::Update() {
    if (!_loading) {
        return;
    }
    const float progress = _loading->Progress();
    if (slider) {
        slider->SetValue(progress);
    }
    if (progress > 0.8f &&
        SceneLoaderParameters::FadeType == SceneLoaderParameters::FadeOnLoadCompleted::Black &&
        blackFlickAlpha) {
        // Adds 3 alpha per second, so a full fade takes about a third of a second.
        blackFlickAlpha->SetAlpha(blackFlickAlpha->Alpha() + 3.f * engine::Time::DeltaTime());
    }
}

}  // namespace Script::Utils::SceneLoaders
