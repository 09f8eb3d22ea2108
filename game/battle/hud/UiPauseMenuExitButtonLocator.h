#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

// The pause menu's exit button; the menu finds it through `instance`.
class UiPauseMenuExitButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The scene's locator from its wake until it is destroyed (null otherwise).
    static engine::Ref<UiPauseMenuExitButtonLocator> instance;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Ui::Battle::PauseMenu
