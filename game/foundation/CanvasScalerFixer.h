#pragma once

#include "engine/core/Component.h"

namespace Script::Utils {

// Picks the canvas scaler's width-or-height match for the device's aspect ratio once, when its scene
// starts: near-square screens (narrower than 16:9) take o_QuadRatio, the others o_WideRatio.
class CanvasScalerFixer : public engine::Component {
  public:
    // Editor-set.
    float o_QuadRatio = 0.f;
    float o_WideRatio = 1.f;

    // Screens at least this wide for their height count as wide (16:9 is 1.777...).
    static constexpr float WideAspect = 1.77f;

    void Apply();

    void Start() override;
};

}  // namespace Script::Utils
