#pragma once

#include "game/battle/flow/PoolSingleton.h"

namespace Script::Pools {

// The scene's pool of explosions.
class ExplosionPool final : public PoolSingleton<ExplosionPool> {};

}  // namespace Script::Pools
