#pragma once

#include "game/legacy/MedalPool.h"

namespace Script::Pools::MedalPools {

// The rifle medals, at most 3 at once.
class WeaponRiflePool : public MedalPool<WeaponRiflePool, 3> {};

}  // namespace Script::Pools::MedalPools
