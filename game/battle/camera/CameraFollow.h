#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Script::Camera {

// A plain smoothed follower: keeps the offset it had from its target when its scene started, easing
// toward it every physics step.
class CameraFollow : public engine::Component {
  public:
    // Editor-set.
    engine::Ref<engine::GameObject> target;
    float smoothing = 5.f;

    engine::Vector3 Offset() const { return offset; }

    void Start() override;
    void FixedUpdate() override;

  private:
    engine::Vector3 offset;
    bool _hasOffset = false;
};

}  // namespace Script::Camera
