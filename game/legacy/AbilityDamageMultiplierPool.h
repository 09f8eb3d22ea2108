#pragma once

#include "game/legacy/MedalPool.h"

namespace Script::Pools::MedalPools {

// The damage multiplier medals, at most 20 at once.
class AbilityDamageMultiplierPool : public MedalPool<AbilityDamageMultiplierPool, 20> {};

}  // namespace Script::Pools::MedalPools
