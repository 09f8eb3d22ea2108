/*
 * Hooks the aim button's release and flips the hub's IsAiming value, whose subscribers, such as
 * the animator and the camera, do the rest.
 */
#include "game/battle/character/CharacterAimToUi.h"

#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/hud/AimButtonLocator.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Player {

void CharacterAimToUi::Bind() {
    _dependencies = Hub();
    using Ui::Battle::Hud::AimButtonLocator;
    Buttons().OnUp(AimButtonLocator::InstanceButton(), this, &CharacterAimToUi::OnAimButtonClick);
}

void CharacterAimToUi::OnAimButtonClick() {
    Characters::CharacterDependencies* hub = _dependencies.Get();
    // The hub may be gone while the button still exists, so it is tested on every click.
    if (hub == nullptr || hub->IsRefused(Characters::CharacterAction::ToggleAiming)) {
        return;
    }
    hub->IsAiming.SetValue(!hub->IsAiming.Value());
}

}  // namespace Script::Player
