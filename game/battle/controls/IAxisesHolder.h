#pragma once

#include "engine/core/Math.h"

namespace Script::Utils::Input {

// Where a touch area writes: the axis it measured this frame and, for the movement stick, where the
// finger first went down.
class IAxisesHolder {
  public:
    virtual ~IAxisesHolder() = default;
    virtual void ApplyAxises(engine::Vector2 axises) = 0;
    virtual void ApplyMotionStickStartPoint(engine::Vector2 point) = 0;
};

}  // namespace Script::Utils::Input
