/*
 * Switches the two aiming overlays by alpha alone, leaving their objects active. Both start hidden
 * on waking.
 */
#include "game/battle/hud/UiAimingMask.h"

#include "engine/ui/CanvasGroup.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle::Hud {

using Enums::WeaponAimingType;

engine::Ref<UiAimingMask> UiAimingMask::instance;

namespace {

// An overlay left unset in the editor is skipped, so the other one still works.
void SetGroupAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, float alpha) {
    if (group) {
        Utils::UiSetterUtils::SetAlpha(*group, alpha);
    }
}

}  // namespace

void UiAimingMask::Awake() {
    instance = this;
    DisableAllMask();
}

void UiAimingMask::OnDestroy() {
    if (instance == this) {
        instance.Reset();
    }
}

void UiAimingMask::EnableMask(WeaponAimingType type) {
    // Both groups are written on every call, so changing type needs no DisableAllMask in between.
    SetGroupAlpha(Default, type == WeaponAimingType::Default ? 1.f : 0.f);
    SetGroupAlpha(Sniper, type == WeaponAimingType::Sniper ? 1.f : 0.f);
}

void UiAimingMask::DisableAllMask() {
    SetGroupAlpha(Default, 0.f);
    SetGroupAlpha(Sniper, 0.f);
}

}  // namespace Script::Ui::Battle::Hud
