#pragma once

#include "engine/core/Transform.h"

namespace engine {

// The transform of a UI object: a rectangle placed in its parent's rectangle by anchors, pivot,
// anchored position and size delta. Units of the parent; y grows upwards; (0, 0) is the lower left.
class RectTransform final : public Transform {
  public:
    using Transform::Transform;

    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 value) { _anchoredPosition = value; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 value) { _sizeDelta = value; }
    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 value) { _anchorMin = value; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 value) { _anchorMax = value; }
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 value) { _pivot = value; }

    // Sets anchors, pivot, position and size in one go (a fixed-size box anchored at one point).
    void SetBox(Vector2 anchor, Vector2 anchoredPosition, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    // Anchors stretched over the whole parent with no margins.
    void Stretch();

    // The rectangle in its own local space (relative to the pivot), as the toolkit reports it.
    Rect LocalRect() const;
    // The rectangle in screen pixels, composed through every rectangle parent up to the root; a root
    // rectangle (no rectangle parent) is placed in the screen.
    Rect WorldRect() const;

    // The local position follows the anchored position (offset by the anchors' reference point in
    // the parent's rectangle), so moving one moves the other.
    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 value) override;

    // Size of the parent rectangle in the parent's own units (the screen in pixels for a root).
    Vector2 ParentSize() const;
    // Screen pixels per unit of this rectangle (the product of the x scales up the chain).
    float PixelsPerUnit() const;

    // A root rectangle placed in the world (a world-space canvas) rather than in the screen: it has no
    // parent rectangle to be anchored in, so its anchored position is its local position, and its
    // WorldRect and those below it are in its own units around its pivot (the plane it lies in).
    bool PlacedInWorld() const { return _placedInWorld; }
    void SetPlacedInWorld(bool placed) { _placedInWorld = placed; }

  private:
    // Where the anchors put the pivot, in parent units from the parent's lower-left corner.
    Vector2 PivotInParent() const;

    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.f, 100.f};
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    bool _placedInWorld = false;
};

}  // namespace engine
