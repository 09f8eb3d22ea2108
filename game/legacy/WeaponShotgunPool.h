#pragma once

#include "game/legacy/MedalPool.h"

namespace Script::Pools::MedalPools {

// The shotgun medals, at most 3 at once.
class WeaponShotgunPool : public MedalPool<WeaponShotgunPool, 3> {};

}  // namespace Script::Pools::MedalPools
