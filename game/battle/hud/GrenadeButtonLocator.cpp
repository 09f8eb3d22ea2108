/*
 * Registers the waking grenade button as the shared instance, then runs the base wake-up.
 */
#include "game/battle/hud/GrenadeButtonLocator.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<GrenadeButtonLocator> GrenadeButtonLocator::instance;

void GrenadeButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
}

}  // namespace Script::Ui::Battle::Hud
