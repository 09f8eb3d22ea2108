#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Characters {

class CharacterDependencies;

// The child object of a character under which its weapon is created. So far it holds only what the hub
// wires: the back-reference to the owner hub, and the relay of a copy's magazine count. No weapon can be
// installed yet, so the mount never has an active weapon and its weapon operations do nothing.
class WeaponMountPoint : public engine::Component {
  public:
    // An active weapon exists.
    bool HaveWeapon = false;

    // Sets the owner hub (the hub does this when it wakes).
    void Install(CharacterDependencies& dependencies) { _dependencies = engine::Ref(dependencies); }
    CharacterDependencies* Dependencies() const { return _dependencies.Get(); }

    // The active weapon's magazine count = value; nothing without an active weapon (always, for now).
    void SetMagazineAmmo(int /*value*/) {}

  private:
    engine::Ref<CharacterDependencies> _dependencies;
};

}  // namespace Script::Characters
