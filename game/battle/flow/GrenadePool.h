#pragma once

#include "game/battle/flow/PoolSingleton.h"

namespace Script::Pools {

// The scene's pool of thrown grenades.
class GrenadePool final : public PoolSingleton<GrenadePool> {};

}  // namespace Script::Pools
