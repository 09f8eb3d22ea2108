#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace test_support {

// The longest free line from a point on a map, at chest height, among sixteen horizontal directions.
struct OpenLine {
    engine::Vector3 direction = engine::Vector3::Forward();
    float freeDistance = -1.f;  // up to the range asked for
};

inline OpenLine FindOpenLine(engine::Vector3 from, float range, float height = 1.3f) {
    OpenLine best;
    for (int i = 0; i < 16; ++i) {
        const engine::Vector3 d =
            engine::Quaternion::Euler(0.f, 22.5f * static_cast<float>(i), 0.f) * engine::Vector3::Forward();
        engine::RaycastHit hit;
        const float free = engine::Physics::Raycast(from + engine::Vector3{0.f, height, 0.f}, d, range, hit)
                               ? hit.distance
                               : range;
        if (free > best.freeDistance) {
            best = {d, free};
        }
    }
    return best;
}

}  // namespace test_support
