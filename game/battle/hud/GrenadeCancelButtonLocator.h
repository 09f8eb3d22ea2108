#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::Hud {

// The button that puts a held grenade away; shown only while one is held.
class GrenadeCancelButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The HUD's button from the moment it wakes; null once it is destroyed.
    static engine::Ref<GrenadeCancelButtonLocator> instance;

    void Awake() override;
};

}  // namespace Script::Ui::Battle::Hud
