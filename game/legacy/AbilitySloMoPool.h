#pragma once

#include "game/legacy/MedalPool.h"

namespace Script::Pools::MedalPools {

// The slow motion medals, at most 7 at once.
class AbilitySloMoPool : public MedalPool<AbilitySloMoPool, 7> {};

}  // namespace Script::Pools::MedalPools
