#pragma once

#include "game/battle/flow/PoolSingleton.h"

namespace Script::Pools {

// The scene's pool of flag pick-ups.
class PickableFlagPool final : public PoolSingleton<PickableFlagPool> {};

}  // namespace Script::Pools
