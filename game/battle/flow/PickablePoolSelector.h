#pragma once

#include <string>

#include "game/foundation/Enums.h"

namespace Script::Pools {

class PoolBase;

// Which pool and which network template serve a kind of pick-up.
class PickablePoolSelector {
  public:
    // Null (logged) for a kind without a pool, and while the scene has no such pool.
    static PoolBase* GetPool(Enums::PickableObjects obj);
    // "" (logged) for a kind without a template.
    static std::string GetPrefabName(Enums::PickableObjects obj);
};

}  // namespace Script::Pools
