#pragma once

#include "game/legacy/MedalPool.h"

namespace Script::Pools::MedalPools {

// The BFG medals, at most 3 at once.
class WeaponBfgPool : public MedalPool<WeaponBfgPool, 3> {};

}  // namespace Script::Pools::MedalPools
