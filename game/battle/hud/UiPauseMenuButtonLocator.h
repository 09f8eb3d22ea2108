#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

// The pause button on the battle HUD; the pause menu finds it through `instance`.
class UiPauseMenuButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The scene's locator from its wake until it is destroyed (null otherwise).
    static engine::Ref<UiPauseMenuButtonLocator> instance;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Ui::Battle::PauseMenu
