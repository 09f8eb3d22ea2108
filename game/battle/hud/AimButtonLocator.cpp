/*
 * Registers the waking aim button as the shared instance, then runs the base wake-up.
 */
#include "game/battle/hud/AimButtonLocator.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<AimButtonLocator> AimButtonLocator::instance;

void AimButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
}

}  // namespace Script::Ui::Battle::Hud
