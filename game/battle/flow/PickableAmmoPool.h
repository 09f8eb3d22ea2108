#pragma once

#include "game/battle/flow/PoolSingleton.h"

namespace Script::Pools {

// The scene's pool of ammunition pick-ups.
class PickableAmmoPool final : public PoolSingleton<PickableAmmoPool> {};

}  // namespace Script::Pools
