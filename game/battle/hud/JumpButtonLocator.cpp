#include "game/battle/hud/JumpButtonLocator.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<JumpButtonLocator> JumpButtonLocator::instance;

void JumpButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
    // Shown only while the main player's state allows it; its binder decides.
    SetButtonActive(false);
}

}  // namespace Script::Ui::Battle::Hud
