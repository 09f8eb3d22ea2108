#pragma once

#include <string>
#include <utility>

#include "game/battle/hud/UiTextCounter.h"

namespace Script::Ui::Battle::Hud {

// The main player's grenades against his limit.
class UiGrenadeCounter : public UiTextCounter<UiGrenadeCounter> {
  public:
    void SetGrenadeCount(std::string value) { Write(std::move(value)); }
};

}  // namespace Script::Ui::Battle::Hud
