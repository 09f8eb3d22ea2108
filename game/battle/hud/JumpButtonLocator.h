#pragma once

#include "game/battle/controls/HudButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The obstacle-jump button; shown only while the main player faces an obstacle he may jump.
class JumpButtonLocator : public Utils::Input::HudButtonLocator<JumpButtonLocator, true> {};

}  // namespace Script::Ui::Battle::Hud
