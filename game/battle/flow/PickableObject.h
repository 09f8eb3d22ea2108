#pragma once

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Enums.h"

namespace engine {
class Transform;
}

namespace Script::Managers {

// A grenade, ammunition, first-aid kit or flag lying on the map. While enabled it spins and, from the
// frame after it was enabled, the pick-up registry knows it under `hashCode`.
class PickableObject : public engine::Component {
  public:
    // Degrees per second about the vertical axis.
    static constexpr float RotationSpeed = 120.f;

    // Editor-set.
    Enums::PickableObjects type = Enums::PickableObjects::Grenade;
    bool rotateObject = true;

    // The object's instance id, taken when it wakes; its key in the registry.
    int hashCode = 0;
    engine::Transform* transform = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::rx::Disposable _rotateDisposable;
    engine::rx::Disposable _addDisposable;
};

}  // namespace Script::Managers
