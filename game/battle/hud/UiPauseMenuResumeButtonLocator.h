#pragma once

#include "game/battle/hud/PauseMenuButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

// The pause menu's resume button; the menu finds it through `instance`.
class UiPauseMenuResumeButtonLocator : public PauseMenuButtonLocator<UiPauseMenuResumeButtonLocator> {};

}  // namespace Script::Ui::Battle::PauseMenu
