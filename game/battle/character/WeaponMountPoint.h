#pragma once

#include <functional>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "game/foundation/Enums.h"
#include "game/foundation/Reactive.h"

namespace Script::Player {
class CharacterWeaponCommander;
}

namespace Script::Characters {

class CharacterDependencies;
class CharacterWeapon;

// The child object of a character under which its weapon is created from its template. It relays the
// active weapon's state (ammunition, reloading) to the hub and the HUD, and offers the weapon operations
// that bots and remote calls use; each does nothing without an active weapon.
class WeaponMountPoint : public engine::Component {
  public:
    static constexpr int LowAmmoBelow = 5;
    static constexpr int BotCriticalChance = 15;

    engine::Ref<CharacterWeapon> ActiveWeapon;
    // Raised each time an active weapon has been chosen.
    engine::ui::UiEvent<> OnActiveWeaponChanged;
    bool HaveWeapon = false;
    Utils::Reactive<int> ActiveWeaponPatronage{0};
    Utils::Reactive<int> ActiveWeaponMagazine{0};
    int ActiveWeaponPatronageMax = 0;
    int ActiveWeaponMagazineMax = 0;
    // The relay that sends the firing remote calls; set on the installed weapon too.
    std::function<void(bool)> Firing = [](bool) {};

    WeaponMountPoint();

    bool IsLowAmmo() const;
    bool IsNoAmmo() const;

    // Creates the weapon of catalogue id `id` (clamped to the catalogue) at `weaponLevel` under the mount
    // and makes it the active weapon.
    void InstallWeapon(int id, int weaponLevel, bool mainPlayer, bool infinityAmmo);
    // Sets the owner hub (the hub does this when it wakes).
    void Install(CharacterDependencies& dependencies) { _dependencies = engine::Ref(dependencies); }
    CharacterDependencies* Dependencies() const { return _dependencies.Get(); }

    void StartFire();
    void StopFire();
    void ReloadCurrentWeapon();
    void StopReloadCurrentWeapon();
    void SetMagazineAmmo(int value);
    void RefuelAllAmmo();
    bool AmmoIsFull() const;
    // Chooses the active weapon among the collected ones and relays its state.
    void GetActiveWeapon();
    // The own main player's fire lock: the commander's `fireLocked` = healing, dead, jumping an obstacle
    // or swinging a grenade. Nothing without a commander.
    void ChangeWeaponLock();
    // The fire binder of the own main player's weapon; null on bots and on copies of other clients'.
    Player::CharacterWeaponCommander* MainPlayerWeaponCommander() const {
        return _mainPlayerWeaponCommander.Get();
    }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void CollectWeapons();
    // Puts the fire binder on the new weapon of the own main player and keeps its lock on the hub's states.
    void AddMainPlayerWeaponCommander(engine::GameObject& weaponObject, CharacterDependencies* hub);
    void OnLockStateChanged(bool) { ChangeWeaponLock(); }
    void SubscribeLockStates(CharacterDependencies& hub);
    void UnsubscribeLockStates();

    std::map<Enums::Weapons, engine::Ref<CharacterWeapon>> _weapons;
    engine::Ref<CharacterDependencies> _dependencies;
    engine::Ref<Player::CharacterWeaponCommander> _mainPlayerWeaponCommander;
    // The hub whose four lock states this mount listens to (none before an own main player's install).
    engine::Ref<CharacterDependencies> _lockStatesHub;
    // The relay handlers this mount put on the active weapon, so that choosing again never doubles them.
    Utils::HandlerId _magazineHandler;
    Utils::HandlerId _patronageHandler;
    engine::Ref<CharacterWeapon> _relayedWeapon;
};

}  // namespace Script::Characters
