/*
 * Maps a kind of pick-up to its scene pool and to its network template name through two parallel
 * switches, so a new kind needs a case in both. A value that matches no case falls out of the
 * switch into a shared error log and an empty result.
 */
#include "game/battle/flow/PickablePoolSelector.h"

#include "engine/core/Log.h"
#include "game/battle/flow/PickableAmmoPool.h"
#include "game/battle/flow/PickableFirstAidPool.h"
#include "game/battle/flow/PickableFlagPool.h"
#include "game/battle/flow/PickableGrenadePool.h"

namespace Script::Pools {

namespace {

void LogOutOfRange(Enums::PickableObjects obj) {
    engine::Log::Error(
        "ArgumentOutOfRangeException: Specified argument was out of the range of valid values. "
        "Parameter name: obj Actual value was {0}.",
        static_cast<int>(obj));
}

}  // namespace

PoolBase* PickablePoolSelector::GetPool(Enums::PickableObjects obj) {
    switch (obj) {
        case Enums::PickableObjects::Grenade:
            // A pool absent from the scene gives null here without a log line, unlike an unknown
            // kind.
            return PickableGrenadePool::instance.Get();
        case Enums::PickableObjects::Ammo:
            return PickableAmmoPool::instance.Get();
        case Enums::PickableObjects::FirstAid:
            return PickableFirstAidPool::instance.Get();
        case Enums::PickableObjects::Flag:
            return PickableFlagPool::instance.Get();
    }
    // With no default label above, compilers can warn about an enumerator that lacks a case.
    LogOutOfRange(obj);
    return nullptr;
}

std::string PickablePoolSelector::GetPrefabName(Enums::PickableObjects obj) {
    switch (obj) {
        case Enums::PickableObjects::Grenade:
            return "PickableGrenade";
        case Enums::PickableObjects::Ammo:
            return "PickableAmmo";
        case Enums::PickableObjects::FirstAid:
            return "PickableFirstAid";
        case Enums::PickableObjects::Flag:
            return "PickableFlag";
    }
    LogOutOfRange(obj);
    return "";
}

}  // namespace Script::Pools
