/*
 * Keeps `instance` on the exit button that woke last; a button already replaced there leaves the
 * reference alone when it is destroyed.
 */
#include "game/battle/hud/UiPauseMenuExitButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

engine::Ref<UiPauseMenuExitButtonLocator> UiPauseMenuExitButtonLocator::instance;

void UiPauseMenuExitButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
}

void UiPauseMenuExitButtonLocator::OnDestroy() {
    if (instance == this) {
        instance.Reset();
    }
    ButtonLocator::OnDestroy();
}

}  // namespace Script::Ui::Battle::PauseMenu
