#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The reload button: shown while the active weapon can take rounds from its reserve.
class ReloadButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The HUD's button from the moment it wakes; null once it is destroyed.
    static engine::Ref<ReloadButtonLocator> instance;

    void Awake() override;
};

}  // namespace Script::Ui::Battle::Hud
