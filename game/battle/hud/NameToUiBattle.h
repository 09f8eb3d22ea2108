#pragma once

#include "engine/core/Component.h"

namespace Script::Ui::Battle {

// The player's name on the battle HUD: the label on this object shows it from the moment it wakes.
class NameToUiBattle : public engine::Component {
  public:
    void Awake() override;
};

}  // namespace Script::Ui::Battle
