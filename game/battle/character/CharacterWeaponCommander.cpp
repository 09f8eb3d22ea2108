/*
 * Links one weapon to the battle HUD in both directions. Bind subscribes to the weapon's reactive
 * values, which drive the ammunition counter, the reload ring and the fire button's state, and
 * hooks the fire button, whose press and release reach StartFire and StopFire. The HUD objects are
 * looked up again on every update, so one that is absent is skipped. Awake must find the weapon
 * before Bind runs, or nothing is bound.
 */
#include "game/battle/character/CharacterWeaponCommander.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/hud/FireButtonLocator.h"
#include "game/battle/hud/ReloadingProgressLocator.h"
#include "game/battle/hud/UiAmmoCounter.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Player {

using Ui::Battle::Hud::FireButtonLocator;
using Ui::Battle::Hud::ReloadingProgressLocator;
using Ui::Battle::Hud::UiAmmoCounter;

void CharacterWeaponCommander::Awake() {
    _weapon = GetComponent<Characters::CharacterWeapon>();
    if (!_weapon) {
        engine::Log::Error("[CharacterWeaponCommander] No weapon on {0}.", GetGameObject().Name());
    }
}

void CharacterWeaponCommander::Bind() {
    Characters::CharacterWeapon* weapon = _weapon.Get();
    if (weapon == nullptr) {
        return;
    }
    weapon->currentAmmoInMagazine.Changed += {this, &CharacterWeaponCommander::OnAmmoChanged};
    weapon->patronage.Changed += {this, &CharacterWeaponCommander::OnAmmoChanged};
    weapon->ReloadProgress.Changed += {this, &CharacterWeaponCommander::OnReloadProgressChanged};
    weapon->IsReloading.Changed += {this, &CharacterWeaponCommander::OnReloadingChanged};
    weapon->TimeToShoot.Changed += {this, &CharacterWeaponCommander::OnTimeToShootChanged};
    // The handlers report only later changes, so the counter is written once with the present
    // counts.
    WriteAmmoText();

    Utils::Input::VardleButtonBase* button = FireButtonLocator::InstanceButton();
    Buttons().OnDown(button, this, &CharacterWeaponCommander::OnFireButtonDown);
    Buttons().OnUp(button, this, &CharacterWeaponCommander::OnFireButtonUp);
    Buttons().OnHold(button, this, &CharacterWeaponCommander::OnFireButtonHold);
}

// Mirrors the subscriptions in Bind one for one; a handler added there must be removed here too,
// or the weapon would go on calling this binder.
void CharacterWeaponCommander::UnbindCharacter() {
    Characters::CharacterWeapon* weapon = _weapon.Get();
    if (weapon == nullptr) {
        return;
    }
    weapon->currentAmmoInMagazine.Changed -= {this, &CharacterWeaponCommander::OnAmmoChanged};
    weapon->patronage.Changed -= {this, &CharacterWeaponCommander::OnAmmoChanged};
    weapon->ReloadProgress.Changed -= {this, &CharacterWeaponCommander::OnReloadProgressChanged};
    weapon->IsReloading.Changed -= {this, &CharacterWeaponCommander::OnReloadingChanged};
    weapon->TimeToShoot.Changed -= {this, &CharacterWeaponCommander::OnTimeToShootChanged};
}

// The lock stops new presses only; setting it does not end fire that is already running.
void CharacterWeaponCommander::OnFireButtonDown() {
    if (fireLocked || !_weapon) {
        return;
    }
    _weapon->StartFire();
}

// Not held back by fireLocked, so a weapon that started before the lock can still be stopped.
void CharacterWeaponCommander::OnFireButtonUp() {
    if (_weapon) {
        _weapon->StopFire();
    }
}

void CharacterWeaponCommander::OnFireButtonHold(bool holding) {
    // A Hold(false) while the button still counts as held is the finger leaving it; the release that
    // follows may never come (focus mode swallows it), so the fire ends here.
    const Utils::Input::VardleButtonBase* button = FireButtonLocator::InstanceButton();
    if (holding || button == nullptr || !button->IsHolding()) {
        return;
    }
    // StopFire raises Firing(false) even when the weapon is idle, so it is called only for a
    // weapon that is firing.
    if (_weapon && _weapon->IsFiring()) {
        _weapon->StopFire();
    }
}

// Gives "5/ 25" for 5 rounds loaded and 25 in reserve. An endless reserve is held as the largest
// int, so it is written as "5/ -" instead of that number.
std::string CharacterWeaponCommander::AmmoText() const {
    const Characters::CharacterWeapon* weapon = _weapon.Get();
    if (weapon == nullptr) {
        return {};
    }
    if (weapon->infinityAmmo) {
        return fmt::format("{0}/ -", weapon->currentAmmoInMagazine.Value());
    }
    return fmt::format("{0}/ {1}", weapon->currentAmmoInMagazine.Value(), weapon->patronage.Value());
}

void CharacterWeaponCommander::WriteAmmoText() {
    if (!UiAmmoCounter::HaveInstance) {
        return;
    }
    if (UiAmmoCounter* counter = UiAmmoCounter::instance.Get()) {
        counter->SetAmmoCount(AmmoText());
    }
}

void CharacterWeaponCommander::OnAmmoChanged(int /*value*/) {
    WriteAmmoText();
}

// The value is elapsed time over reload time: 2 s of a 5 s reload gives 0.4. A round-by-round
// reload can send values above 1.
void CharacterWeaponCommander::OnReloadProgressChanged(float value) {
    if (!ReloadingProgressLocator::HaveInstance) {
        return;
    }
    if (ReloadingProgressLocator* ring = ReloadingProgressLocator::instance.Get()) {
        ring->SetFill(value);
    }
}

void CharacterWeaponCommander::OnReloadingChanged(bool value) {
    if (!ReloadingProgressLocator::HaveInstance) {
        return;
    }
    if (ReloadingProgressLocator* ring = ReloadingProgressLocator::instance.Get()) {
        ring->SetShow(value);
    }
}

// Each shot shuts the gate too, so the button is switched off between shots and not just during a
// reload.
void CharacterWeaponCommander::OnTimeToShootChanged(bool value) {
    if (!FireButtonLocator::HaveInstance) {
        return;
    }
    if (FireButtonLocator* locator = FireButtonLocator::instance.Get()) {
        locator->SetActiveButton(value);
    }
}

}  // namespace Script::Player
