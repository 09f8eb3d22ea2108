#pragma once

#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Script::Utils {

// Distances and nearest-object queries. The nearest-object queries measure in the horizontal plane
// (x and z): height never decides which target is closer.
class MathematicsExtensions {
  public:
    // Squared 3D distance.
    static float DistanceSqr(engine::Vector3 a, engine::Vector3 b);
    // Squared distance between the two positions in x and z only.
    static float DistanceSqr(const engine::Transform& source, const engine::Transform& to);

    // The transform nearest to `destination` by squared x-z distance; ties go to the earlier entry. With
    // `rangeSqr`, null when even the nearest is farther than it. Null for an empty list; null entries
    // are skipped.
    static engine::Transform* GetCloser(std::span<engine::Transform* const> transforms,
                                        engine::Vector3 destination, std::optional<float> rangeSqr = {});
    // GetCloser over the list without the first occurrence of `exclude`.
    static engine::Transform* GetCloserWithExclude(std::span<engine::Transform* const> transforms,
                                                   const engine::Transform* exclude,
                                                   engine::Vector3 destination,
                                                   std::optional<float> range = {});

    // True when `other` lies ahead of `our` or level with it (dot with our forward direction >= 0).
    static bool ObjectIsForward(const engine::Transform& our, engine::Vector3 other);

    // The forward direction straight from the world rotation's quaternion, without a full rotation.
    static engine::Vector3 forwardFast(const engine::Transform& transform);
};

}  // namespace Script::Utils
