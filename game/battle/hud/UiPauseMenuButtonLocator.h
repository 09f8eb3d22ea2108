#pragma once

#include "game/battle/hud/PauseMenuButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

// The pause button on the battle HUD; the pause menu finds it through `instance`.
class UiPauseMenuButtonLocator : public PauseMenuButtonLocator<UiPauseMenuButtonLocator> {};

}  // namespace Script::Ui::Battle::PauseMenu
