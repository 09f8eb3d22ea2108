#pragma once

#include "game/battle/hud/PauseMenuButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

// The pause menu's exit button; the menu finds it through `instance`.
class UiPauseMenuExitButtonLocator : public PauseMenuButtonLocator<UiPauseMenuExitButtonLocator> {};

}  // namespace Script::Ui::Battle::PauseMenu
