#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/controls/HudButtonLocator.h"

namespace engine::ui {
class Image;
}

namespace Script::Ui::Battle::Hud {

// The fire button. Its image greys while the main player's weapon cannot fire. Unlike the other
// locators its destruction leaves the button's handlers alone: the fire binder removes its own.
class FireButtonLocator : public Utils::Input::HudButtonLocator<FireButtonLocator, false> {
  public:
    static constexpr engine::Color32 ActiveColor{255, 255, 255, 255};
    static constexpr engine::Color32 InactiveColor{150, 150, 150, 255};

    // Whether a fire button is in the scene (set when it wakes, cleared when it is destroyed).
    static bool HaveInstance;

    // White when the weapon may fire, grey otherwise; written only when it differs.
    void SetActiveButton(bool value);

    engine::ui::Image* Sprite() const { return _sprite.Get(); }

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Ref<engine::ui::Image> _sprite;
};

}  // namespace Script::Ui::Battle::Hud
