#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// This frame's input as the game reads it: one snapshot per frame, taken before anything else of the
// frame runs, so every reader in a frame sees the same values. Filled by InputInjector (tests, autoplay,
// the desktop window).
class Input {
  public:
    static int TouchCount();
    // Throws std::out_of_range for an index outside 0..TouchCount()-1.
    static const Touch& GetTouch(int index);
    // In the order the fingers went down.
    static const std::vector<Touch>& Touches();

    // False on a touch-only device (the default until a mouse is injected).
    static bool MousePresent();
    static Vector2 MousePosition();
    // Buttons 0 (left), 1 (right), 2 (middle): held in this frame / went down / came up in this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // A named axis, -1..1; 0 for an axis nothing has set ("Horizontal", "Vertical").
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    static bool GetKey(KeyCode key);
    // True in the one frame the key went down (Escape is also the back key).
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Characters typed during this frame.
    static const std::string& InputString();
};

}  // namespace engine
