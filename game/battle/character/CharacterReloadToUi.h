#pragma once

#include "engine/core/Object.h"
#include "game/battle/character/MainPlayerHudBinder.h"

namespace Script::Characters {
class WeaponMountPoint;
}

namespace Script::Player {

// The reload button reloads the active weapon; it shows while the weapon has room in its magazine and
// rounds in reserve.
class CharacterReloadToUi : public MainPlayerHudBinder {
  public:
    CharacterReloadToUi() : MainPlayerHudBinder(true) {}

    void OnReloadButtonClick();
    // Whether the rule shows the reload button now.
    bool ReloadAllowed() const;

  protected:
    void Bind() override;
    void UnbindCharacter() override;

  private:
    // Subscribes to the relays of the weapon the mount has just chosen.
    void BindActiveWeapon();
    void UnbindRelays();
    void OnAmmoChanged(int);
    void ApplyRule();

    engine::Ref<Characters::CharacterDependencies> _dependencies;
    engine::Ref<Characters::WeaponMountPoint> _mount;
    int _weaponChangedListener = 0;
};

}  // namespace Script::Player
