/*
 * Makes the resume button reachable through `instance` from its Awake on, and drops the reference
 * at destruction unless another button has taken it over.
 */
#include "game/battle/hud/UiPauseMenuResumeButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

engine::Ref<UiPauseMenuResumeButtonLocator> UiPauseMenuResumeButtonLocator::instance;

void UiPauseMenuResumeButtonLocator::Awake() {
    instance = this;
    ButtonLocator::Awake();
}

void UiPauseMenuResumeButtonLocator::OnDestroy() {
    if (instance == this) {
        instance.Reset();
    }
    ButtonLocator::OnDestroy();
}

}  // namespace Script::Ui::Battle::PauseMenu
