#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace engine {
class Animator;
class CapsuleCollider;
}  // namespace engine

namespace Script::Managers {

// A bird sitting on the map. The first thing that enters its capsule trigger scares it: it flies off
// along its facing, climbing to at most `MaxHeight`, and is gone `LifetimeAfterFlySeconds` later.
class BirdObject : public engine::Component {
  public:
    static constexpr float FlySpeed = 3.5f;
    static constexpr float ClimbRate = 0.7f;
    static constexpr float MaxHeight = 8.f;
    static constexpr double LifetimeAfterFlySeconds = 30.0;

    bool IsFlying() const { return !_flyAwayDisposable.IsDisposed(); }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void FlyAway();

    engine::Ref<engine::Animator> _ani;
    engine::Ref<engine::CapsuleCollider> _trigger;
    engine::rx::Disposable _flyAwayDisposable;
    engine::rx::Disposable _destroyDisposable;
};

}  // namespace Script::Managers
