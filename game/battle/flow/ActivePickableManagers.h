#pragma once

#include <map>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/foundation/Enums.h"

namespace engine {
class Transform;
}

namespace Script::Managers {

class PickableObject;

// The registry of the pick-ups lying on the map, which bots search for their detours.
class ActivePickableManagers : public engine::Component {
  public:
    // Squared horizontal reach of GetCloserTransformInRange (25 units), inclusive.
    static constexpr float CloserRangeSqr = 625.f;

    // Set when the scene's registry wakes; never cleared (reads null once it is gone).
    static inline engine::Ref<ActivePickableManagers> instance;

    void AddPickable(PickableObject& pickable);
    void RemovePickable(PickableObject& pickable);

    // The nearest registered pick-up of the kind by squared horizontal distance; null when none.
    engine::Transform* GetCloserTransform(engine::Vector3 fromPoint, Enums::PickableObjects objectType) const;
    // The same, but null when even the nearest lies farther than 25 units.
    engine::Transform* GetCloserTransformInRange(engine::Vector3 fromPoint,
                                                 Enums::PickableObjects objectType) const;
    // The first registered pick-up of the kind in key order; null when none.
    engine::Transform* GetAnyTransform(Enums::PickableObjects objectType) const;

    std::size_t Count() const { return _pickable.size(); }

    void Awake() override;

  private:
    engine::Transform* Closer(engine::Vector3 fromPoint, Enums::PickableObjects objectType,
                              std::optional<float> rangeSqr) const;

    std::map<int, engine::Ref<PickableObject>> _pickable;
};

}  // namespace Script::Managers
