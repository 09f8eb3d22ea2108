/*
 * Ties the HUD's jump button to a character's jumpAllowed: Bind subscribes, applies the current
 * value at once and attaches the click, and UnbindCharacter takes the subscription off again.
 */
#include "game/battle/character/CharacterJumpObstacleToUi.h"

#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/battle/hud/JumpButtonLocator.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Player {

using Ui::Battle::Hud::JumpButtonLocator;

void CharacterJumpObstacleToUi::Bind() {
    _dependencies = Hub();
    _jump = GetComponent<Characters::CharacterJumpObstacle>();
    if (!_jump) {
        return;
    }
    _jump->jumpAllowed.Changed += {this, &CharacterJumpObstacleToUi::OnJumpAllowedChanged};
    OnJumpAllowedChanged(_jump->jumpAllowed.Value());
    Buttons().OnUp(JumpButtonLocator::InstanceButton(), this, &CharacterJumpObstacleToUi::OnJumpButtonClick);
}

void CharacterJumpObstacleToUi::UnbindCharacter() {
    if (Characters::CharacterJumpObstacle* jump = _jump.Get()) {
        jump->jumpAllowed.Changed -= {this, &CharacterJumpObstacleToUi::OnJumpAllowedChanged};
    }
}

void CharacterJumpObstacleToUi::OnJumpAllowedChanged(bool allowed) {
    if (JumpButtonLocator* locator = JumpButtonLocator::instance.Get()) {
        locator->SetButtonActive(allowed);
    }
}

void CharacterJumpObstacleToUi::OnJumpButtonClick() {
    if (Characters::CharacterJumpObstacle* jump = _jump.Get()) {
        // MakeJump does not look at jumpAllowed, so hiding the button is what holds a click back.
        // Its refusal, as during a jump already running, is ignored here and the click has no
        // effect.
        jump->MakeJump();
    }
}

}  // namespace Script::Player
