/*
 * Spins an enabled pick-up and keeps its registry entry in step with its enabled state. Awake
 * takes the key, enabling starts the subscriptions, and disabling ends them and removes the entry.
 */
#include "game/battle/flow/PickableObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rx/Streams.h"
#include "game/battle/flow/ActivePickableManagers.h"

namespace Script::Managers {

void PickableObject::Awake() {
    hashCode = GetGameObject().InstanceId();
    transform = &GetTransform();
}

void PickableObject::OnEnable() {
    const engine::Ref<PickableObject> self(this);
    if (rotateObject) {
        _rotateDisposable =
            engine::rx::EveryUpdate()
                .Subscribe([self] {
                    // Scaled by frame time, so the speed does not depend on the frame rate: a 0.05
                    // s frame turns it 6 degrees.
                    if (self) {
                        self->GetTransform().Rotate({0.f, engine::Time::DeltaTime() * RotationSpeed, 0.f});
                    }
                })
                .AddTo(*this);
    }
    _addDisposable = engine::rx::NextFrame()
                         .Subscribe([self] {
                             if (self && ActivePickableManagers::instance) {
                                 ActivePickableManagers::instance->AddPickable(*self);
                             }
                         })
                         .AddTo(*this);
}

void PickableObject::OnDisable() {
    _addDisposable.Dispose();
    _rotateDisposable.Dispose();
    // Also runs when the delayed add was disposed before it fired, so the removal can name a
    // pick-up that was not added.
    if (ActivePickableManagers::instance) {
        ActivePickableManagers::instance->RemovePickable(*this);
    }
}

}  // namespace Script::Managers
