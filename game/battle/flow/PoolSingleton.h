#pragma once

#include "engine/core/Object.h"
#include "game/battle/flow/PoolBase.h"

namespace Script::Pools {

// The scene singleton of one kind of pooled object. Its own limit, set on the placed object, becomes the
// pool's limit when it wakes; `instance` is set then and never cleared (it reads null once the scene's
// pool is gone).
template <typename Derived>
class PoolSingleton : public PoolBase {
  public:
    static inline engine::Ref<Derived> instance;

    int maxInstances = 50;

    void Awake() override {
        SetMaxInstances(maxInstances);
        PoolBase::Awake();
        instance = engine::Ref<Derived>(static_cast<Derived*>(this));
    }
};

}  // namespace Script::Pools
