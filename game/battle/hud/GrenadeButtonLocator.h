#pragma once

#include "game/battle/controls/HudButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The grenade button: a press holds the grenade ready, the release throws it.
class GrenadeButtonLocator : public Utils::Input::HudButtonLocator<GrenadeButtonLocator, false> {};

}  // namespace Script::Ui::Battle::Hud
