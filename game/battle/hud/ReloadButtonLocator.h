#pragma once

#include "game/battle/controls/HudButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The reload button: shown while the active weapon can take rounds from its reserve.
class ReloadButtonLocator : public Utils::Input::HudButtonLocator<ReloadButtonLocator, false> {};

}  // namespace Script::Ui::Battle::Hud
