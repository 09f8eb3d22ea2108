/*
 * Compares the current battle's mode with the component's own once, at scene start, and touches
 * the active flag only when it differs.
 */
#include "game/battle/flow/MatchModeObjects.h"

#include "engine/core/GameObject.h"
#include "game/battle/flow/GameState.h"

namespace Script::Managers {

void MatchModeObjects::Start() {
    const auto& battle = GameState::CurrentBattleInfo;
    const bool shown = battle != nullptr && battle->MatchMode() == Mode;
    if (GetGameObject().ActiveSelf() != shown) {
        GetGameObject().SetActive(shown);
    }
}

}  // namespace Script::Managers
