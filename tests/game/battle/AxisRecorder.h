#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/battle/controls/IAxisesHolder.h"

namespace soldier_testing {

// An axis holder that writes down every value a touch area sends, repeats included.
class AxisRecorder : public engine::Component, public Script::Utils::Input::IAxisesHolder {
  public:
    std::vector<engine::Vector2> axises;
    std::vector<engine::Vector2> startPoints;

    void ApplyAxises(engine::Vector2 value) override { axises.push_back(value); }
    void ApplyMotionStickStartPoint(engine::Vector2 point) override { startPoints.push_back(point); }

    // What came since the last call.
    std::vector<engine::Vector2> Take() {
        std::vector<engine::Vector2> taken;
        taken.swap(axises);
        return taken;
    }
};

}  // namespace soldier_testing
