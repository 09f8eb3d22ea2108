#pragma once

#include "game/legacy/MedalPool.h"

namespace Script::Pools::MedalPools {

// The machine gun medals, at most 3 at once.
class WeaponMachineGunPool : public MedalPool<WeaponMachineGunPool, 3> {};

}  // namespace Script::Pools::MedalPools
