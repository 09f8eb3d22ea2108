#pragma once

#include "game/battle/flow/PoolSingleton.h"

namespace Script::Pools {

// The scene's pool of grenade pick-ups.
class PickableGrenadePool final : public PoolSingleton<PickableGrenadePool> {};

}  // namespace Script::Pools
