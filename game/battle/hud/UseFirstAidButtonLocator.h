#pragma once

#include "game/battle/controls/HudButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The first-aid button; shown only while the main player is hurt and carries a kit.
class UseFirstAidButtonLocator : public Utils::Input::HudButtonLocator<UseFirstAidButtonLocator, true> {};

}  // namespace Script::Ui::Battle::Hud
