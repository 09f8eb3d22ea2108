#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Script::Utils {

// The loader scene's component: every scene change passes through the loader scene "SceneLoader". So
// far only its process-wide state and its static entry points are here; the start-up sequence that the
// component runs on the loader's first pass joins them with the loader scene itself.
class SceneLoader : public engine::Component {
  public:
    static constexpr const char* SceneName = "SceneLoader";
    static constexpr const char* HangarSceneName = "SceneHangar";

    static const std::vector<std::string> BattleMaps;
    static inline const std::string TutorialMapName = "Tutorial_Map";
    // The scene the next loader pass loads; empty means the hangar.
    static inline std::string TargetSceneName;
    // Set when a loader component wakes; never cleared. The hangar's screen root refuses to start while it
    // is false and sends the program through the loader instead.
    static inline bool LoaderAwaked = false;

    // TargetSceneName = `sceneName`, then the loader scene in single mode.
    static void LoadScene(const std::string& sceneName);
    // Hangar graphics quality, TargetSceneName = "SceneHangar", then the loader scene in single mode.
    static void LoadSceneHangar();
};

}  // namespace Script::Utils
