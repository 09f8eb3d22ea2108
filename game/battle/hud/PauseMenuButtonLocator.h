#pragma once

#include "game/battle/controls/HudButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

// The base of the pause menu's button locators: each concrete locator `Self` is a scene singleton, like
// the HUD's buttons, and its button starts shown.
template <class Self>
using PauseMenuButtonLocator = Utils::Input::HudButtonLocator<Self, false>;

}  // namespace Script::Ui::Battle::PauseMenu
