#pragma once

#include "game/battle/controls/HudButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The aim button: toggles the main player's sight view.
class AimButtonLocator : public Utils::Input::HudButtonLocator<AimButtonLocator, false> {};

}  // namespace Script::Ui::Battle::Hud
