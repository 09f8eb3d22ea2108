#pragma once

#include "engine/core/Object.h"
#include "game/battle/flow/PoolBase.h"

namespace Script::Pools::MedalPools {

// The scene singleton of one kind of medal drop, with a limit fixed in code. `instance` points to the
// last such pool that woke.
template <typename Derived, int Limit>
class MedalPool : public PoolBase {
  public:
    static inline engine::Ref<Derived> instance;

    void Awake() override {
        SetMaxInstances(Limit);
        PoolBase::Awake();
        instance = engine::Ref<Derived>(static_cast<Derived*>(this));
    }
};

}  // namespace Script::Pools::MedalPools
