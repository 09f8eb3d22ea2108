/*
 * Registers the waking button in `instance` and, on destruction, clears it only if it still points
 * here, so a newer button's registration survives.
 */
#include "game/battle/hud/UiPauseMenuButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

engine::Ref<UiPauseMenuButtonLocator> UiPauseMenuButtonLocator::instance;

void UiPauseMenuButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
}

void UiPauseMenuButtonLocator::OnDestroy() {
    if (instance == this) {
        instance.Reset();
    }
    ButtonLocator::OnDestroy();
}

}  // namespace Script::Ui::Battle::PauseMenu
