#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The obstacle-jump button; shown only while the main player faces an obstacle he may jump.
class JumpButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The HUD's button from the moment it wakes; null once it is destroyed.
    static engine::Ref<JumpButtonLocator> instance;

    void Awake() override;
};

}  // namespace Script::Ui::Battle::Hud
