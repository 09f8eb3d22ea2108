#pragma once

#include <cstdint>
#include <string>

namespace Script::Utils {

// The earlier single-player game's level counter: which of its battle levels "BattleScene1".. comes
// next. The index lives in the preference store under "BattleSceneIndex" (1 when absent).
class BattleSceneSelector {
  public:
    BattleSceneSelector() = delete;

    static constexpr const char* SceneIndexKey = "BattleSceneIndex";
    static const std::uint8_t BattleScenesCount;

    static int SceneIndex();
    static void SetSceneIndex(int value);

    // "BattleScene{0}" with the stored index.
    static std::string GetCurrentBattleScene();
    // The next level; after the last one the count starts again at 1.
    static void CurrentSceneCompleted();
    // Boss levels have even indexes: an even index steps back to the level before it, never below 1.
    static void ReduceSceneFromBoss();
};

}  // namespace Script::Utils
