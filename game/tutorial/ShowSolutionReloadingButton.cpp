/*
 * Registers the scene's reload hint as the static instance; Show is inherited from ShowSolution
 * unchanged.
 */
#include "game/tutorial/ShowSolutionReloadingButton.h"

namespace Script::Tutorial {

engine::Ref<ShowSolutionReloadingButton> ShowSolutionReloadingButton::instance;

void ShowSolutionReloadingButton::Awake() {
    instance = this;
}

void ShowSolutionReloadingButton::OnDestroy() {
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Tutorial
