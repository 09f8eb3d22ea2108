#include "game/battle/character/CharacterAimToUi.h"

#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/hud/AimButtonLocator.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Player {

void CharacterAimToUi::Bind() {
    _dependencies = Hub();
    Ui::Battle::Hud::AimButtonLocator* locator = Ui::Battle::Hud::AimButtonLocator::instance.Get();
    Utils::Input::VardleButtonBase* button = locator != nullptr ? locator->button.Get() : nullptr;
    if (button == nullptr) {
        return;
    }
    const engine::Ref<CharacterAimToUi> self(this);
    Buttons().OnUp(*button, [self] {
        if (self) {
            self->OnAimButtonClick();
        }
    });
}

void CharacterAimToUi::OnAimButtonClick() {
    Characters::CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr || hub->IsRefused(Characters::CharacterAction::ToggleAiming)) {
        return;
    }
    hub->IsAiming.SetValue(!hub->IsAiming.Value());
}

}  // namespace Script::Player
