#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

// Something drawn in a canvas: it has a colour and, as a raycast target, is what the event system hits.
// Its shape is its object's rectangle.
class Graphic : public Component {
  public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) {
        _color = color;
        CountWrite();
    }

    // Only raycast targets can be hit by pointers; decoration switches this off.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    // Null when the object is no UI object.
    RectTransform* GetRectTransform() const;
    // True when the point (screen pixels) lies in this graphic's rectangle.
    bool ContainsScreenPoint(Vector2 point) const;

    // How many times what is drawn was set (colour, fill), equal value or not: each write marks the
    // graphic for a rebuild, which is why callers that set every frame compare first.
    int Writes() const { return _writes; }

  protected:
    void CountWrite() { ++_writes; }

  private:
    Color _color = Color::White();
    int _writes = 0;
    bool _raycastTarget = true;
};

}  // namespace engine::ui
