#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Characters {
class CharacterWeapon;
}

namespace Script::Player {

// The own main player's fire binder, put on the installed weapon by the weapon mount (never on a
// template, never on bots or on copies of other clients' characters). The fire button's press starts
// the weapon unless `fireLocked`; its release stops it. The mount keeps `fireLocked` equal to "healing,
// dead, jumping an obstacle or swinging a grenade".
class CharacterWeaponCommander : public engine::Component {
  public:
    bool fireLocked = false;

    // The fire button's Down.
    void OnFireButtonDown();
    // The fire button's Up.
    void OnFireButtonUp();

    Characters::CharacterWeapon* Weapon() const { return _weapon.Get(); }

    void Awake() override;

  private:
    engine::Ref<Characters::CharacterWeapon> _weapon;
};

}  // namespace Script::Player
