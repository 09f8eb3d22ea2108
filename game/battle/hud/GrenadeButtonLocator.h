#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The grenade button: a press holds the grenade ready, the release throws it.
class GrenadeButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The HUD's button from the moment it wakes; null once it is destroyed.
    static engine::Ref<GrenadeButtonLocator> instance;

    void Awake() override;
};

}  // namespace Script::Ui::Battle::Hud
