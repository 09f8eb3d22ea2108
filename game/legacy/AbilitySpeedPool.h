#pragma once

#include "game/legacy/MedalPool.h"

namespace Script::Pools::MedalPools {

// The speed medals, at most 5 at once.
class AbilitySpeedPool : public MedalPool<AbilitySpeedPool, 5> {};

}  // namespace Script::Pools::MedalPools
