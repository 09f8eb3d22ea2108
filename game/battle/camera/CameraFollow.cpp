/*
 * Start records the distance to the target, and each physics step then moves the object part of
 * the way back to it.
 */
#include "game/battle/camera/CameraFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Script::Camera {

void CameraFollow::Start() {
    if (!target) {
        engine::Log::Error("[CameraFollow] {0} has no target to follow.", Name());
        return;
    }
    offset = GetTransform().Position() - target->GetTransform().Position();
    _hasOffset = true;
}

void CameraFollow::FixedUpdate() {
    if (!_hasOffset || !target) {
        return;
    }
    engine::Transform& own = GetTransform();
    // With smoothing 5 and a 0.02 s step this is 0.1; the clamp prevents overshooting at large
    // values.
    const float t = engine::Mathf::Clamp(smoothing * engine::Time::FixedDeltaTime(), 0.f, 1.f);
    own.SetPosition(engine::Vector3::Lerp(own.Position(), target->GetTransform().Position() + offset, t));
}

}  // namespace Script::Camera
