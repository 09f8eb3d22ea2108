#include "game/battle/hud/GrenadeCancelButtonLocator.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<GrenadeCancelButtonLocator> GrenadeCancelButtonLocator::instance;

void GrenadeCancelButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
    // Shown only while the main player's state allows it; its binder decides.
    SetButtonActive(false);
}

}  // namespace Script::Ui::Battle::Hud
