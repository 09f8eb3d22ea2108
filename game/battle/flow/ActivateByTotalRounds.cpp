/*
 * Decides once, at start, whether its object stays: with a limit of 3, stored counts 0 to 2 keep
 * it and 3 destroys it.
 */
#include "game/battle/flow/ActivateByTotalRounds.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/legacy/LocalPlayerProfile.h"

namespace Script::Managers {

void ActivateByTotalRounds::Start() {
    if (engine::Application::IsEditor() && alwaysActivateInEditor) {
        return;
    }
    if (Player::LocalPlayerProfile::TotalRounds() >= activeIfRoundsLower) {
        engine::Objects::Destroy(GetGameObject());
    }
}

}  // namespace Script::Managers
