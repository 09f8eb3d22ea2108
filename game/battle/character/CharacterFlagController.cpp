#include "game/battle/character/CharacterFlagController.h"

#include "engine/core/GameObject.h"
#include "game/battle/character/CharacterDependencies.h"

namespace Script::Characters {

void CharacterFlagController::LoseFlag() {
    if (!_picked) {
        return;
    }
    if (flag) {
        flag->SetActive(false);
    }
    _picked = false;
}

void CharacterFlagController::Start() {
    if (flag) {
        flag->SetActive(false);
    }
    _dependencies = GetComponent<CharacterDependencies>();
}

void CharacterFlagController::OnDestroy() {
    LoseFlag();
}

}  // namespace Script::Characters
