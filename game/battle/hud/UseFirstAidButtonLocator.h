#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The first-aid button; shown only while the main player is hurt and carries a kit.
class UseFirstAidButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The HUD's button from the moment it wakes; null once it is destroyed.
    static engine::Ref<UseFirstAidButtonLocator> instance;

    void Awake() override;
};

}  // namespace Script::Ui::Battle::Hud
