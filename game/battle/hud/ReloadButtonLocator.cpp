/*
 * Registers the waking reload button as the shared instance, then runs the base wake-up.
 */
#include "game/battle/hud/ReloadButtonLocator.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<ReloadButtonLocator> ReloadButtonLocator::instance;

void ReloadButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
}

}  // namespace Script::Ui::Battle::Hud
