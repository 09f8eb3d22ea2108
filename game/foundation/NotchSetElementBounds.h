#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace Script::Utils::Notch {

// Moves a UI element out of the screen's notch once, when its scene starts: an element on the left
// (or right) edge moves in by the safe area's left inset, one on the bottom edge up by what the safe
// area leaves of the screen's height.
class NotchSetElementBounds : public engine::Component {
  public:
    enum class ElementPosition { Left = 0, Bottom = 1, Right = 2 };

    // Editor-set.
    ElementPosition elementPosition = ElementPosition::Left;

    // Applies the device's safe area to the element (found on this object).
    void ApplyOnDevice();
    // Nothing without an element or for the all-zero rectangle; otherwise moves the element once.
    void Apply(engine::Rect area);

    void Start() override;

  private:
    // Its own object's rectangle, which lives exactly as long as this component.
    engine::RectTransform* _element = nullptr;
};

}  // namespace Script::Utils::Notch
