#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/Enums.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Script::Ui::Battle::Hud {

// The two aiming overlays of the battle HUD (a plain crosshair and a sniper scope); the battle camera
// shows the one of the weapon's aiming type while the character aims. Alphas are written only when they
// differ.
class UiAimingMask : public engine::Component {
  public:
    // The HUD's overlays from the moment they wake until they are destroyed (null otherwise).
    static engine::Ref<UiAimingMask> instance;

    // Editor-set.
    engine::Ref<engine::ui::CanvasGroup> Default;
    engine::Ref<engine::ui::CanvasGroup> Sniper;

    // Shows the overlay of `type` and hides the other; an unknown type hides both.
    void EnableMask(Enums::WeaponAimingType type);
    void DisableAllMask();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Ui::Battle::Hud
