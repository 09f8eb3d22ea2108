/*
 * Shows or hides the reload button by the active weapon's ammunition and passes the button's
 * release on to the weapon mount. Bind takes the mount from the hub and listens for weapon
 * changes; such a change, or a new count in either ammunition relay, leads to ApplyRule, which
 * asks ReloadAllowed and sets the button. The relays belong to the mount and not to a weapon, so
 * UnbindCharacter needs only the mount to remove the handlers.
 */
#include "game/battle/character/CharacterReloadToUi.h"

#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/hud/ReloadButtonLocator.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Player {

using Ui::Battle::Hud::ReloadButtonLocator;

void CharacterReloadToUi::Bind() {
    _dependencies = Hub();
    Characters::CharacterDependencies* hub = _dependencies.Get();
    _mount = hub != nullptr ? hub->weapons : nullptr;

    Buttons().OnUp(ReloadButtonLocator::InstanceButton(), this, &CharacterReloadToUi::OnReloadButtonClick);

    Characters::WeaponMountPoint* mount = _mount.Get();
    if (mount == nullptr) {
        // With no mount ReloadAllowed is false, so the button is switched off instead of keeping
        // its last state.
        ApplyRule();
        return;
    }
    _weaponChangedListener =
        mount->OnActiveWeaponChanged.AddListener([self = engine::Ref<CharacterReloadToUi>(this)] {
            if (self) {
                self->BindActiveWeapon();
            }
        });
    // A weapon chosen before the listener was added raises no event for it, so that weapon is
    // bound here.
    if (mount->HaveWeapon) {
        BindActiveWeapon();
    }
    ApplyRule();
}

void CharacterReloadToUi::UnbindCharacter() {
    UnbindRelays();
    if (Characters::WeaponMountPoint* mount = _mount.Get()) {
        mount->OnActiveWeaponChanged.RemoveListener(_weaponChangedListener);
    }
    _weaponChangedListener = 0;
}

void CharacterReloadToUi::BindActiveWeapon() {
    Characters::WeaponMountPoint* mount = _mount.Get();
    if (mount == nullptr) {
        return;
    }
    // The mount drops every relay handler when it chooses a weapon; removing first keeps one of each
    // when it did not.
    UnbindRelays();
    mount->ActiveWeaponMagazine.Changed += {this, &CharacterReloadToUi::OnAmmoChanged};
    mount->ActiveWeaponPatronage.Changed += {this, &CharacterReloadToUi::OnAmmoChanged};
    ApplyRule();
}

void CharacterReloadToUi::UnbindRelays() {
    if (Characters::WeaponMountPoint* mount = _mount.Get()) {
        mount->ActiveWeaponMagazine.Changed -= {this, &CharacterReloadToUi::OnAmmoChanged};
        mount->ActiveWeaponPatronage.Changed -= {this, &CharacterReloadToUi::OnAmmoChanged};
    }
}

void CharacterReloadToUi::OnAmmoChanged(int /*value*/) {
    ApplyRule();
}

// Both comparisons are strict: 3 rounds in a magazine of 5 with 10 in reserve show the button; 5
// of 5, or a reserve of 0, hide it.
bool CharacterReloadToUi::ReloadAllowed() const {
    const Characters::WeaponMountPoint* mount = _mount.Get();
    return mount != nullptr && mount->HaveWeapon &&
           mount->ActiveWeaponMagazine.Value() < mount->ActiveWeaponMagazineMax &&
           mount->ActiveWeaponPatronage.Value() > 0;
}

void CharacterReloadToUi::ApplyRule() {
    if (ReloadButtonLocator* locator = ReloadButtonLocator::instance.Get()) {
        locator->SetButtonActive(ReloadAllowed());
    }
}

void CharacterReloadToUi::OnReloadButtonClick() {
    if (Characters::WeaponMountPoint* mount = _mount.Get()) {
        mount->ReloadCurrentWeapon();
    }
}

}  // namespace Script::Player
