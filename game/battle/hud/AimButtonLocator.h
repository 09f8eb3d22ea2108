#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The aim button: toggles the main player's sight view.
class AimButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The HUD's button from the moment it wakes; null once it is destroyed.
    static engine::Ref<AimButtonLocator> instance;

    void Awake() override;
};

}  // namespace Script::Ui::Battle::Hud
