#pragma once

#include "game/battle/flow/PoolSingleton.h"

namespace Script::Pools {

// The scene's pool of first-aid pick-ups.
class PickableFirstAidPool final : public PoolSingleton<PickableFirstAidPool> {};

}  // namespace Script::Pools
