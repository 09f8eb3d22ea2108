#include "game/battle/hud/UseFirstAidButtonLocator.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<UseFirstAidButtonLocator> UseFirstAidButtonLocator::instance;

void UseFirstAidButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
    // Shown only while the main player's state allows it; its binder decides.
    SetButtonActive(false);
}

}  // namespace Script::Ui::Battle::Hud
