/*
 * Lets a bird idle until something touches its trigger, then flies it off and destroys it. Start
 * caches the animator and trigger that the later steps rely on. Take-off starts two subscriptions,
 * one moving the bird each frame and one ending its life, and the live movement subscription is
 * also what IsFlying reports.
 */
#include "game/battle/flow/BirdObject.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/rx/Streams.h"

namespace Script::Managers {

void BirdObject::Start() {
    _ani = GetComponentInChildren<engine::Animator>();
    if (_ani) {
        _ani->SetTrigger("Idle");
    }
    _trigger = GetComponent<engine::CapsuleCollider>();
    if (!_trigger) {
        engine::Log::Error("[BirdObject] {0} has no capsule trigger; it never flies off.", Name());
    }
}

void BirdObject::OnTriggerEnter(engine::Collider& /*other*/) {
    // The trigger is switched off at take-off, but a second enter may already be queued in this step.
    if (IsFlying() || !_trigger || !_trigger->Enabled()) {
        return;
    }
    FlyAway();
}

void BirdObject::FlyAway() {
    // Dereferenced without a test, because OnTriggerEnter has already ruled out a missing trigger.
    _trigger->SetEnabled(false);
    if (_ani) {
        _ani->SetTrigger("Fly");
    }
    const engine::Vector3 forward = GetTransform().Forward();
    // Fixed at take-off, so later turns do not bend the path. The climb is 0.7 * 3.5 = 2.45 units
    // per second.
    const engine::Vector3 velocity = engine::Vector3{forward.x, ClimbRate, forward.z} * FlySpeed;
    const engine::Ref<BirdObject> self(this);
    _flyAwayDisposable =
        engine::rx::EveryUpdate()
            .Subscribe([self, velocity](std::int64_t) {
                if (!self) {
                    return;
                }
                engine::Transform& transform = self->GetTransform();
                engine::Vector3 position =
                    transform.Position() + velocity * engine::Mathf::Clamp01(engine::Time::DeltaTime());
                // From height 0 the cap is reached after about 3.3 seconds; the flight then
                // continues level.
                position.y = std::min(position.y, MaxHeight);
                transform.SetPosition(position);
            })
            .AddTo(*this);
    _destroyDisposable = engine::rx::Timer(LifetimeAfterFlySeconds)
                             .Subscribe([self](std::int64_t) {
                                 if (self) {
                                     engine::Objects::Destroy(self->GetGameObject());
                                 }
                             })
                             .AddTo(*this);
}

}  // namespace Script::Managers
