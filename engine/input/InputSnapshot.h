#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// Everything the input devices report for one frame. Pressed-this-frame and released-this-frame are
// not stored: they follow from comparing a frame's held keys and buttons with the previous frame's.
struct InputSnapshot {
    static constexpr int MouseButtonCount = 3;

    // In the order the fingers went down.
    std::vector<Touch> touches;
    Vector2 mousePosition;
    std::array<bool, MouseButtonCount> mouseButtons{};
    // False on a touch-only device: the event system then ignores the mouse.
    bool mousePresent = false;
    // Keys held during this frame (a tap is held for exactly one frame).
    std::vector<KeyCode> keysHeld;
    // Named axes, -1..1 ("Horizontal", "Vertical").
    std::map<std::string, float, std::less<>> axes;
    // Characters typed during this frame ('\b' erases, '\n' submits).
    std::string inputString;
};

}  // namespace engine
