/*
 * Creates a character's weapon from the catalogue, picks the active one and mirrors its
 * ammunition. InstallWeapon switches the old weapons off and sets the new one up, then
 * CollectWeapons refreshes the weapon map and GetActiveWeapon chooses from it and attaches the
 * relays. From then on changes flow from the weapon to this mount's copies and to the hub, while
 * fire and reload requests flow the other way. The hub should be set before an install, which
 * reads it for ownership, the fire lock and a bot's range.
 */
#include "game/battle/character/WeaponMountPoint.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/realtime/NetworkView.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/CharacterWeaponCommander.h"
#include "game/battle/character/NetworkPlayer.h"
#include "game/battle/flow/GameState.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/prefs/ProjectPrefs.h"

namespace Script::Characters {

using Managers::GameState;
using Storages::WeaponStorage;

WeaponMountPoint::WeaponMountPoint() {
    OnActiveWeaponChanged.AddListener([] {});
}

// Looks at the reserve alone: 4 is low and 5 is not, whatever the magazine holds. A reserve of 0
// with 3 rounds in the magazine is therefore low, but not yet IsNoAmmo.
bool WeaponMountPoint::IsLowAmmo() const {
    return HaveWeapon && ActiveWeaponPatronage.Value() < LowAmmoBelow;
}

bool WeaponMountPoint::IsNoAmmo() const {
    return HaveWeapon && ActiveWeaponPatronage.Value() <= 0 && ActiveWeaponMagazine.Value() <= 0;
}

void WeaponMountPoint::InstallWeapon(int id, int weaponLevel, bool mainPlayer, bool infinityAmmo) {
    // This has to come before the new weapon is created, which becomes a child of the same
    // transform and would be switched off too. CollectWeapons later drops the inactive ones from
    // the map.
    for (int i = 0; i < GetTransform().ChildCount(); ++i) {
        engine::GameObject& child = GetTransform().GetChild(i)->GetGameObject();
        if (child.ActiveSelf()) {
            child.SetActive(false);
        }
    }

    const auto& catalogue = WeaponStorage::Weapons();
    // With 10 rows, an id of 12 gives index 9 and an id of -3 gives index 0.
    const int clamped = std::clamp(id, 0, static_cast<int>(catalogue.size()) - 1);
    const WeaponStorage::Weapon& row = catalogue[static_cast<std::size_t>(clamped)];

    engine::GameObject* object = engine::Objects::Instantiate("Weapons/" + row.PrefabName, &GetTransform());
    if (object == nullptr) {
        engine::Log::Error("[WeaponMountPoint] No weapon template Weapons/{0}.", row.PrefabName);
        return;
    }
    object->GetTransform().SetLocalPosition({0.f, 0.f, 0.f});
    object->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    CharacterWeapon* weapon = object->GetComponent<CharacterWeapon>();
    if (weapon == nullptr) {
        engine::Log::Error("[WeaponMountPoint] The template Weapons/{0} carries no weapon.", row.PrefabName);
        return;
    }

    CharacterDependencies* hub = _dependencies.Get();
    // Cleared before the test below, so that an install which adds no commander leaves neither an
    // old one nor its hub handlers behind.
    _mainPlayerWeaponCommander = {};
    UnsubscribeLockStates();
    // Offline the `mainPlayer` flag is enough; in an online battle the character's view must also
    // belong to this client.
    if (mainPlayer && (!GameState::IsOnlineBattle() ||
                       (hub != nullptr && hub->networkView && hub->networkView->IsMine()))) {
        AddMainPlayerWeaponCommander(*object, hub);
    }

    const auto& parameters = WeaponStorage::Parameters();
    const auto parameter = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) {
        return p.Id == row.Id && p.Level == weaponLevel;
    });
    // A missing level does not stop the install: the weapon is still mounted, only without a
    // config from the catalogue.
    if (parameter == parameters.end()) {
        engine::Log::Error("[WeaponMountPoint] The weapon {0} has no level {1}.", row.Id, weaponLevel);
    } else {
        weapon->SetWeaponConfig(*parameter);
    }
    if (infinityAmmo) {
        weapon->SetInfinityWeapon();
    }
    weapon->SetCriticalChance(mainPlayer ? Utils::ProjectPrefs::PlayerCriticalChance() : BotCriticalChance);

    if (hub != nullptr && hub->networkView) {
        weapon->SetOwnerDependencies(*hub);
    }

    // The callback holds a reference it can test rather than `this`, because the weapon may raise
    // it after the mount is gone. It sends only for an own character in an online battle, so
    // copies of other clients' characters do not send the call again.
    const engine::Ref<WeaponMountPoint> self(this);
    Firing = [self](bool firing) {
        CharacterDependencies* owner = self ? self->_dependencies.Get() : nullptr;
        if (owner == nullptr || !owner->networkView || !GameState::IsOnlineBattle() || !owner->IsMine()) {
            return;
        }
        owner->networkView->Rpc(firing ? NetworkPlayer::NetworkPlayer::OnStartFireMethod
                                       : NetworkPlayer::NetworkPlayer::OnStopFireMethod,
                                engine::realtime::RpcTarget::Others);
    };
    weapon->SetFiringCallback(Firing);

    if (hub != nullptr) {
        if (auto* bot = hub->GetComponent<Bot::BotAi>()) {
            // The range comes from the weapon's catalogue row, not from the parameters of its
            // level.
            bot->SetWeaponRange(row.Range);
        }
    }
    // Comes last because GetActiveWeapon copies the ammunition maxima and counts as they stand at
    // that moment, so the weapon has to be set up by then.
    CollectWeapons();
}

void WeaponMountPoint::AddMainPlayerWeaponCommander(engine::GameObject& weaponObject,
                                                    CharacterDependencies* hub) {
    _mainPlayerWeaponCommander = weaponObject.AddComponent<Player::CharacterWeaponCommander>();
    // The commander is already on the weapon here, so without a hub only the lock is missing.
    if (hub == nullptr) {
        engine::Log::Error("[WeaponMountPoint] No character hub; the fire lock stays off.");
        return;
    }
    SubscribeLockStates(*hub);
    // The states may already hold (a weapon installed again mid-battle); the first change is too late.
    ChangeWeaponLock();
}

void WeaponMountPoint::SubscribeLockStates(CharacterDependencies& hub) {
    // An install again must not double the handlers.
    UnsubscribeLockStates();
    // The hub is remembered apart from `_dependencies`, so the handlers come off the hub they were
    // put on even if Install has set another one since.
    _lockStatesHub = engine::Ref(hub);
    hub.IsHealing.Changed += {this, &WeaponMountPoint::OnLockStateChanged};
    hub.IsDead.Changed += {this, &WeaponMountPoint::OnLockStateChanged};
    hub.IsJumpingObstacle.Changed += {this, &WeaponMountPoint::OnLockStateChanged};
    hub.IsSwingingGrenade.Changed += {this, &WeaponMountPoint::OnLockStateChanged};
}

void WeaponMountPoint::UnsubscribeLockStates() {
    CharacterDependencies* hub = _lockStatesHub.Get();
    _lockStatesHub = {};
    if (hub == nullptr) {
        return;
    }
    hub->IsHealing.Changed -= {this, &WeaponMountPoint::OnLockStateChanged};
    hub->IsDead.Changed -= {this, &WeaponMountPoint::OnLockStateChanged};
    hub->IsJumpingObstacle.Changed -= {this, &WeaponMountPoint::OnLockStateChanged};
    hub->IsSwingingGrenade.Changed -= {this, &WeaponMountPoint::OnLockStateChanged};
}

void WeaponMountPoint::ChangeWeaponLock() {
    Player::CharacterWeaponCommander* commander = _mainPlayerWeaponCommander.Get();
    const CharacterDependencies* hub = _dependencies.Get();
    if (commander == nullptr || hub == nullptr) {
        return;
    }
    // All four states are read again instead of using the value that changed: if healing ends
    // while a grenade is being swung, the lock must stay on.
    commander->fireLocked = hub->IsHealing.Value() || hub->IsDead.Value() || hub->IsJumpingObstacle.Value() ||
                            hub->IsSwingingGrenade.Value();
}

void WeaponMountPoint::CollectWeapons() {
    // A weapon switched off by an install, or gone, is no longer a candidate.
    std::erase_if(_weapons, [](const auto& entry) {
        return !entry.second || !entry.second->GetGameObject().ActiveInHierarchy();
    });
    for (CharacterWeapon* weapon : GetGameObject().GetComponentsInChildren<CharacterWeapon>()) {
        // emplace keeps an entry that already has this weapon type, so a replaced weapon of the
        // same type must have been erased above or the new one would not get in.
        _weapons.emplace(weapon->weaponType, engine::Ref(*weapon));
    }
    GetActiveWeapon();
}

void WeaponMountPoint::GetActiveWeapon() {
    ActiveWeaponPatronage.Clear();
    ActiveWeaponMagazine.Clear();
    if (_weapons.empty()) {
        ActiveWeapon = {};
        return;
    }
    ActiveWeapon = {};
    // The map is ordered by weapon type, so among several enabled weapons the one with the lowest
    // enum value wins.
    for (const auto& [type, weapon] : _weapons) {
        if (weapon && weapon->Enabled()) {
            ActiveWeapon = weapon;
            break;
        }
    }
    HaveWeapon = static_cast<bool>(ActiveWeapon);
    if (!ActiveWeapon) {
        return;
    }
    CharacterWeapon& weapon = *ActiveWeapon;

    // The handler ids belong to the weapon chosen last time, so they are removed from it before
    // `_relayedWeapon` and the ids are overwritten. This also covers choosing the same weapon
    // twice, as Awake followed by OnEnable can do.
    if (_relayedWeapon) {
        _relayedWeapon->currentAmmoInMagazine.Changed.Remove(_magazineHandler);
        _relayedWeapon->patronage.Changed.Remove(_patronageHandler);
    }
    _relayedWeapon = ActiveWeapon;

    const engine::Ref<WeaponMountPoint> self(this);
    weapon.IsReloading.Clear();
    weapon.IsReloading.Changed += [self](bool reloading) {
        if (self && self->_dependencies) {
            self->_dependencies->IsReloading.SetValue(reloading);
        }
    };
    // Unlike the reserve, a magazine change is also passed on to the hub.
    _magazineHandler = weapon.currentAmmoInMagazine.Changed.Add([self](int magazine) {
        if (!self) {
            return;
        }
        self->ActiveWeaponMagazine.SetValue(magazine);
        if (self->_dependencies) {
            self->_dependencies->OnMagazineAmmoChanged(magazine);
        }
    });
    _patronageHandler = weapon.patronage.Changed.Add([self](int reserve) {
        if (self) {
            self->ActiveWeaponPatronage.SetValue(reserve);
        }
    });

    // The relays report only later changes, so the present values are copied by hand. The event
    // comes after them, so its listeners already read the new weapon's numbers.
    ActiveWeaponPatronageMax = weapon.maxPatronage;
    ActiveWeaponMagazineMax = weapon.magazineCapacity;
    ActiveWeaponPatronage.SetValue(weapon.patronage.Value());
    ActiveWeaponMagazine.SetValue(weapon.currentAmmoInMagazine.Value());
    OnActiveWeaponChanged.Invoke();
}

// The hub may refuse to start firing or reloading, but the two stop methods do not ask it, so an
// action under way can be ended in any state. Without a hub nothing is refused.
void WeaponMountPoint::StartFire() {
    const CharacterDependencies* hub = _dependencies.Get();
    if (!ActiveWeapon || (hub != nullptr && hub->IsRefused(CharacterAction::StartFire))) {
        return;
    }
    ActiveWeapon->StartFire();
}

void WeaponMountPoint::StopFire() {
    if (ActiveWeapon) {
        ActiveWeapon->StopFire();
    }
}

void WeaponMountPoint::ReloadCurrentWeapon() {
    const CharacterDependencies* hub = _dependencies.Get();
    if (!ActiveWeapon || (hub != nullptr && hub->IsRefused(CharacterAction::Reload))) {
        return;
    }
    ActiveWeapon->ReloadMagazine();
}

void WeaponMountPoint::StopReloadCurrentWeapon() {
    if (ActiveWeapon) {
        ActiveWeapon->StopReloading();
    }
}

void WeaponMountPoint::SetMagazineAmmo(int value) {
    if (ActiveWeapon) {
        // Written to the weapon, not to the mount's copy, which follows through the magazine
        // relay.
        ActiveWeapon->currentAmmoInMagazine.SetValue(value);
    }
}

// Refuels each collected weapon, not just the active one.
void WeaponMountPoint::RefuelAllAmmo() {
    for (const auto& [type, weapon] : _weapons) {
        if (weapon) {
            weapon->RefuelAmmo();
        }
    }
}

// Entries whose weapon is gone count as full, and with no weapons at all the answer is true.
bool WeaponMountPoint::AmmoIsFull() const {
    return std::all_of(_weapons.begin(), _weapons.end(),
                       [](const auto& entry) { return !entry.second || entry.second->AmmoIsFull(); });
}

void WeaponMountPoint::Awake() {
    CollectWeapons();
}

// Chooses again from the weapons already collected, so one enabled or disabled since then is taken
// into account.
void WeaponMountPoint::OnEnable() {
    GetActiveWeapon();
}

void WeaponMountPoint::OnDestroy() {
    // The lock handlers are bound to `this` itself, so they must leave the hub before the mount
    // goes.
    UnsubscribeLockStates();
    ActiveWeaponPatronage.Clear();
    ActiveWeaponMagazine.Clear();
    OnActiveWeaponChanged.RemoveAllListeners();
    // Replaced by a function that does nothing rather than an empty one, which would throw when
    // called.
    Firing = [](bool) {};
}

}  // namespace Script::Characters
