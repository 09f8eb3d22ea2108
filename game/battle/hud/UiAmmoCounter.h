#pragma once

#include <string>
#include <utility>

#include "game/battle/hud/UiTextCounter.h"

namespace Script::Ui::Battle::Hud {

// The main player's ammunition: magazine and reserve, as the fire binder writes them.
class UiAmmoCounter : public UiTextCounter<UiAmmoCounter> {
  public:
    // Whether a counter is in the scene (set when it wakes, cleared when it is destroyed).
    static bool HaveInstance;

    void SetAmmoCount(std::string value) { Write(std::move(value)); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Ui::Battle::Hud
