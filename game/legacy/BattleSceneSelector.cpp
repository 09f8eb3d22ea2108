/*
 * Derives the next battle scene's name from a stored index that starts at 1; both moves read the
 * index, adjust it and write it back.
 */
#include "game/legacy/BattleSceneSelector.h"

#include <fmt/format.h>

#include "engine/prefs/PlayerPrefs.h"

namespace Script::Utils {

const std::uint8_t BattleSceneSelector::BattleScenesCount = 6;

int BattleSceneSelector::SceneIndex() {
    return engine::PlayerPrefs::GetInt(SceneIndexKey, 1);
}

void BattleSceneSelector::SetSceneIndex(int value) {
    engine::PlayerPrefs::SetInt(SceneIndexKey, value);
}

std::string BattleSceneSelector::GetCurrentBattleScene() {
    return fmt::format("BattleScene{}", SceneIndex());
}

void BattleSceneSelector::CurrentSceneCompleted() {
    int index = SceneIndex() + 1;
    // A stored 5 becomes 6 and stays; 6 becomes 7 and wraps to 1.
    if (index > BattleScenesCount) {
        index = 1;
    }
    SetSceneIndex(index);
}

void BattleSceneSelector::ReduceSceneFromBoss() {
    int index = SceneIndex();
    // 4 becomes 3, while 3 stays. A stored 0 is even too, becomes -1 and is lifted to 1.
    if (index % 2 == 0) {
        --index;
    }
    if (index <= 0) {
        index = 1;
    }
    SetSceneIndex(index);
}

}  // namespace Script::Utils
