/*
 * Keeps the registered pick-ups in a map keyed by hash code and answers searches over it. Awake
 * publishes the object through the static instance, so lookups by that route work only afterwards.
 * The two distance searches share Closer and differ just in the range they hand it, while
 * GetAnyTransform ignores distance. Searches leave the map unchanged.
 */
#include "game/battle/flow/ActivePickableManagers.h"

#include <vector>

#include "engine/core/Transform.h"
#include "game/battle/flow/PickableObject.h"
#include "game/foundation/MathematicsExtensions.h"

namespace Script::Managers {

void ActivePickableManagers::Awake() {
    instance = engine::Ref<ActivePickableManagers>(this);
}

void ActivePickableManagers::AddPickable(PickableObject& pickable) {
    // Adding a hash code that is already present replaces the earlier entry, so registering twice
    // leaves one.
    _pickable[pickable.hashCode] = engine::Ref<PickableObject>(pickable);
}

void ActivePickableManagers::RemovePickable(PickableObject& pickable) {
    // Erasing an absent key does nothing, so removing twice is harmless.
    _pickable.erase(pickable.hashCode);
}

engine::Transform* ActivePickableManagers::GetCloserTransform(engine::Vector3 fromPoint,
                                                              Enums::PickableObjects objectType) const {
    return Closer(fromPoint, objectType, std::nullopt);
}

engine::Transform* ActivePickableManagers::GetCloserTransformInRange(
    engine::Vector3 fromPoint, Enums::PickableObjects objectType) const {
    return Closer(fromPoint, objectType, CloserRangeSqr);
}

engine::Transform* ActivePickableManagers::GetAnyTransform(Enums::PickableObjects objectType) const {
    for (const auto& [hash, pickable] : _pickable) {
        if (pickable && pickable->type == objectType) {
            return pickable->transform;
        }
    }
    return nullptr;
}

engine::Transform* ActivePickableManagers::Closer(engine::Vector3 fromPoint,
                                                  Enums::PickableObjects objectType,
                                                  std::optional<float> rangeSqr) const {
    std::vector<engine::Transform*> ofKind;
    for (const auto& [hash, pickable] : _pickable) {
        // A reference reads null once its object is gone, so it is tested before the type is read.
        if (pickable && pickable->type == objectType) {
            ofKind.push_back(pickable->transform);
        }
    }
    return Utils::MathematicsExtensions::GetCloser(ofKind, fromPoint, rangeSqr);
}

}  // namespace Script::Managers
