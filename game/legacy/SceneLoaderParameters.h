#pragma once

#include <cstdint>
#include <string>

namespace Script::Utils::SceneLoaders {

// Where the earlier game's loader scene "Loader" goes next. Process state: every run starts with the
// main menu as the target.
class SceneLoaderParameters {
  public:
    SceneLoaderParameters() = delete;

    enum class FadeOnLoadCompleted : std::int32_t { None = 0, Black = 1 };

    static constexpr const char* LoaderSceneName = "Loader";
    static constexpr const char* MainMenuSceneName = "MainMenu";

    static std::string SceneToLoad;
    static FadeOnLoadCompleted FadeType;

    // Back to the main menu through the loader, with time running again.
    static void LoadMainMenu();
    // Into the current battle level through the loader.
    static void LoadCurrentBattleScene();
};

}  // namespace Script::Utils::SceneLoaders
