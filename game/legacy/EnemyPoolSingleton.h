#pragma once

#include "engine/core/Object.h"
#include "game/legacy/EnemyCharacterPool.h"

namespace Script::Utils::Input {

// The scene singleton of one kind of enemy. Its own `MaxInstances`, set on the placed object, becomes
// the pool's limit when it wakes (it hides the pool's accessor of the same name; `Pools::PoolBase::
// MaxInstances()` reads the limit in force).
template <typename Derived, int DefaultMaxInstances>
class EnemyPoolSingleton : public Pools::EnemyCharacterPool {
  public:
    static inline engine::Ref<Derived> instance;

    int MaxInstances = DefaultMaxInstances;

    void Awake() override {
        SetMaxInstances(MaxInstances);
        EnemyCharacterPool::Awake();
        instance = engine::Ref<Derived>(static_cast<Derived*>(this));
    }
};

}  // namespace Script::Utils::Input
