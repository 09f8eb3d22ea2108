#pragma once

#include <string>

#include "engine/core/Object.h"
#include "game/battle/character/MainPlayerHudBinder.h"

namespace Script::Characters {
class CharacterWeapon;
}

namespace Script::Player {

// The own main player's fire binder, put on the installed weapon by the weapon mount (never on a
// template, never on bots or on copies of other clients' characters). The fire button's press starts
// the weapon unless `fireLocked`; its release stops it. The mount keeps `fireLocked` equal to "healing,
// dead, jumping an obstacle or swinging a grenade".
//
// It also writes the weapon's ammunition into the HUD's counter, fills the reload ring while the weapon
// reloads and greys the fire button while the weapon cannot fire. A finger that slides off the fire
// button stops the fire at once: firing never outlasts the touch that started it.
class CharacterWeaponCommander : public MainPlayerHudBinder {
  public:
    bool fireLocked = false;

    CharacterWeaponCommander() : MainPlayerHudBinder(false) {}

    // The fire button's Down.
    void OnFireButtonDown();
    // The fire button's Up.
    void OnFireButtonUp();

    Characters::CharacterWeapon* Weapon() const { return _weapon.Get(); }
    // The counter's text for the weapon's rounds now: "magazine/ reserve", or "magazine/ -" with an
    // endless reserve.
    std::string AmmoText() const;

    void Awake() override;

  protected:
    void Bind() override;
    void UnbindCharacter() override;

  private:
    void OnFireButtonHold(bool holding);
    void OnAmmoChanged(int);
    void OnReloadProgressChanged(float value);
    void OnReloadingChanged(bool value);
    void OnTimeToShootChanged(bool value);
    void WriteAmmoText();

    engine::Ref<Characters::CharacterWeapon> _weapon;
};

}  // namespace Script::Player
