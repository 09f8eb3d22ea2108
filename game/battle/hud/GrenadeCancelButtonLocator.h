#pragma once

#include "game/battle/controls/HudButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The button that puts a held grenade away; shown only while one is held.
class GrenadeCancelButtonLocator : public Utils::Input::HudButtonLocator<GrenadeCancelButtonLocator, true> {};

}  // namespace Script::Ui::Battle::Hud
