/*
 * Lets a character take objects from the map by touching their triggers. Start notes which kinds
 * this character can take, judging by the components it finds. OnTriggerEnter passes the touch to
 * the grenade, weapon, health or flag component, and a successful pick goes through RemoveFromMap,
 * which returns the object to its kind's pool. Taken ammunition also brings requests for
 * replacements, and the hub's OnPickObject comes last.
 */
#include "game/battle/character/CharacterPickFunction.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/PickableAmmoPool.h"
#include "game/battle/flow/PickableFirstAidPool.h"
#include "game/battle/flow/PickableFlagPool.h"
#include "game/battle/flow/PickableGrenadePool.h"
#include "game/battle/flow/PickableObject.h"
#include "game/battle/flow/SpawnPickableObjectsManager.h"

namespace Script::Characters {

using Enums::PickableObjects;

void CharacterPickFunction::Start() {
    if (auto* hub = GetComponent<CharacterDependencies>()) {
        _dependencies = engine::Ref<CharacterDependencies>(*hub);
    }
    if (auto* grenade = GetComponent<CharacterGrenade>()) {
        _grenade = engine::Ref<CharacterGrenade>(*grenade);
    }
    const CharacterDependencies* hub = _dependencies.Get();
    _pickGrenade = static_cast<bool>(_grenade);
    _pickAmmo = hub != nullptr && static_cast<bool>(hub->weapons);
    // The permission is read once here, so canUseFirstAid has to be set before Start; changing it
    // later has no effect on picking.
    _pickFirstAid = hub != nullptr && hub->characterHealth && hub->characterHealth->canUseFirstAid;
    _pickFlag = hub != nullptr && static_cast<bool>(hub->characterFlag);
}

void CharacterPickFunction::RemoveFromMap(Managers::PickableObject& pickable, Pools::PoolBase* pool) {
    if (pool != nullptr) {
        pool->HideToPool(pickable.GetGameObject());
    }
    // Hiding it also where the pool already did is harmless, and where there is no pool it is what keeps
    // the next character of this step from taking it again.
    pickable.GetGameObject().SetActive(false);
}

void CharacterPickFunction::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.GetGameObject();
    if (!object.CompareTag(PickableTag)) {
        return;
    }
    auto* pickable = object.GetComponent<Managers::PickableObject>();
    // Another character of the same step may have taken it already.
    if (pickable == nullptr || !pickable->IsActiveAndEnabled() || object.IsDestroyPending()) {
        return;
    }
    CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr) {
        return;
    }
    const PickableObjects type = pickable->type;
    bool taken = false;
    Pools::PoolBase* pool = nullptr;
    switch (type) {
        case PickableObjects::Grenade:
            // A kind this character cannot take returns instead of breaking, so the object stays
            // on the map and OnPickObject is not raised.
            if (!_pickGrenade || !_grenade) {
                return;
            }
            taken = _grenade->PickGrenade();
            pool = Pools::PickableGrenadePool::instance.Get();
            break;
        case PickableObjects::Ammo: {
            WeaponMountPoint* mount = hub->weapons.Get();
            // Fullness is tested first because the refill below counts as taken without a check: a
            // character with full ammunition leaves the box for others.
            if (!_pickAmmo || mount == nullptr || mount->AmmoIsFull()) {
                return;
            }
            mount->RefuelAllAmmo();
            taken = true;
            pool = Pools::PickableAmmoPool::instance.Get();
            break;
        }
        case PickableObjects::FirstAid:
            if (!_pickFirstAid || !hub->characterHealth) {
                return;
            }
            // False at the kit limit, in which case the kit is not removed and stays for the next
            // character.
            taken = hub->characterHealth->PickFistAid();
            pool = Pools::PickableFirstAidPool::instance.Get();
            break;
        case PickableObjects::Flag:
            if (!_pickFlag || !hub->characterFlag) {
                return;
            }
            taken = hub->characterFlag->PickFlag();
            pool = Pools::PickableFlagPool::instance.Get();
            break;
    }
    if (taken) {
        RemoveFromMap(*pickable, pool);
    }
    // Only ammunition is replaced, and only where its pool is there to place the replacements from.
    if (taken && type == PickableObjects::Ammo && pool != nullptr) {
        // Each live spawner is asked for one more, so with two of them a single box taken leads to
        // two requests. The box itself has been handed to the pool by then.
        for (const auto& spawner : Managers::SpawnPickableObjectsManager::Instances) {
            if (spawner) {
                spawner->SpawnOneMore(PickableObjects::Ammo);
            }
        }
    }
    // Also reached when PickGrenade, PickFistAid or PickFlag returned false: the event carries the
    // kind touched, not whether it was taken.
    hub->OnPickObject.Invoke(type);
}

}  // namespace Script::Characters
