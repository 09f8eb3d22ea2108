/*
 * Measures squared distances, picks the nearest transform and derives forward directions. Squares
 * keep the order of distances without a square root, so limits passed in must be squared as well.
 * GetCloserWithExclude only prepares a shorter list and leaves the search, null skipping and range
 * test to GetCloser.
 */
#include "game/foundation/MathematicsExtensions.h"

#include <algorithm>
#include <vector>

namespace Script::Utils {
namespace {

float HorizontalDistanceSqr(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

float MathematicsExtensions::DistanceSqr(engine::Vector3 a, engine::Vector3 b) {
    return (a - b).SqrMagnitude();
}

float MathematicsExtensions::DistanceSqr(const engine::Transform& source, const engine::Transform& to) {
    return HorizontalDistanceSqr(source.Position(), to.Position());
}

// Finds the nearest entry first and applies the limit once at the end, which gives the same result
// as testing each entry.
engine::Transform* MathematicsExtensions::GetCloser(std::span<engine::Transform* const> transforms,
                                                    engine::Vector3 destination,
                                                    std::optional<float> rangeSqr) {
    engine::Transform* closest = nullptr;
    // Not compared until closest is set, so the starting zero cannot beat a real distance.
    float closestDistance = 0.f;
    for (engine::Transform* transform : transforms) {
        if (transform == nullptr) {
            continue;
        }
        const float distance = HorizontalDistanceSqr(transform->Position(), destination);
        // Strictly smaller only, so the earliest of equal distances stays.
        if (closest == nullptr || distance < closestDistance) {
            closest = transform;
            closestDistance = distance;
        }
    }
    // A distance equal to the limit passes. The negated form also returns null when either side is
    // NaN.
    if (closest != nullptr && rangeSqr && !(closestDistance <= *rangeSqr)) {
        return nullptr;
    }
    return closest;
}

// The limit goes on unchanged as GetCloser's squared one, so a reach of 5 units is passed as 25.
engine::Transform* MathematicsExtensions::GetCloserWithExclude(std::span<engine::Transform* const> transforms,
                                                               const engine::Transform* exclude,
                                                               engine::Vector3 destination,
                                                               std::optional<float> range) {
    // The span's entries are read-only, so the removal works on a copy; erase keeps the order, and
    // with it the tie rule.
    std::vector<engine::Transform*> others(transforms.begin(), transforms.end());
    if (const auto it = std::find(others.begin(), others.end(), exclude); it != others.end()) {
        others.erase(it);
    }
    return GetCloser(others, destination, range);
}

// Only the sign of the dot product matters, so the offset needs no normalizing; a point at our own
// position gives 0 and counts as forward.
bool MathematicsExtensions::ObjectIsForward(const engine::Transform& our, engine::Vector3 other) {
    return engine::Vector3::Dot(other - our.Position(), our.Forward()) >= 0.f;
}

// This is the z axis turned by q and holds for a unit quaternion. A quarter turn about y has y = w
// = 0.7071, which gives about (1, 0, 0).
engine::Vector3 MathematicsExtensions::forwardFast(const engine::Transform& transform) {
    const engine::Quaternion q = transform.Rotation();
    return {2.f * (q.x * q.z + q.w * q.y), 2.f * (q.y * q.z - q.w * q.x),
            1.f - 2.f * (q.x * q.x + q.y * q.y)};
}

}  // namespace Script::Utils
