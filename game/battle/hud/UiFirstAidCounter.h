#pragma once

#include <string>
#include <utility>

#include "game/battle/hud/UiTextCounter.h"

namespace Script::Ui::Battle::Hud {

// The main player's first-aid kits against the profile's limit.
class UiFirstAidCounter : public UiTextCounter<UiFirstAidCounter> {
  public:
    void SetFirstAidsCount(std::string value) { Write(std::move(value)); }
};

}  // namespace Script::Ui::Battle::Hud
