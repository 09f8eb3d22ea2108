#pragma once

#include "game/battle/flow/PoolBase.h"

namespace Script::Pools {

// A pool of enemy characters that registers every enemy it activates with the scene's
// `ActiveEnemiesManager`. Getting without activating, and hiding, are the plain pool's.
class EnemyCharacterPool : public PoolBase {
  public:
    engine::Transform* GetAndActive() override;
    engine::Transform* GetAndActive(engine::Vector3 position) override;
    engine::Transform* GetAndActive(engine::Vector3 position, engine::Quaternion rotation) override;

  private:
    bool IsExhausted() const { return FreeCount() == 0 && IsInstancesLimitReached(); }
    engine::Transform* Registered(engine::Transform* enemy);
};

}  // namespace Script::Pools
