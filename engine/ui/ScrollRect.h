#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

// A scroll view: dragging moves its content rectangle inside the viewport (its own rectangle unless a
// viewport is set), along the axes that are switched on. With Clamped movement the content never
// leaves the viewport's edges; content smaller than the viewport stays where its pivot puts it.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    enum class MovementType { Unrestricted, Clamped };

    RectTransform* Content() const;
    void SetContent(GameObject* content) { _content = Ref<GameObject>(content); }
    RectTransform* Viewport() const;
    void SetViewport(GameObject* viewport) { _viewport = Ref<GameObject>(viewport); }

    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool value) { _horizontal = value; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool value) { _vertical = value; }
    MovementType GetMovementType() const { return _movement; }
    void SetMovementType(MovementType type) { _movement = type; }

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge; 0 when the content fits.
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    Vector2 NormalizedPosition() const {
        return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
    }

    bool IsDragging() const { return _dragging; }
    // Raised with the normalized position whenever the content moved.
    UiEvent<Vector2>& OnValueChanged() { return _onValueChanged; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnDisable() override;

  private:
    // Moves the content by a screen-pixel offset, clamped when asked; raises OnValueChanged if it moved.
    void MoveContentBy(Vector2 pixels);
    // The screen-pixel offset that brings the content back inside the viewport (zero when it is).
    Vector2 ClampOffset(Vector2 pixels) const;
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float value);

    Ref<GameObject> _content;
    Ref<GameObject> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movement = MovementType::Clamped;
    bool _dragging = false;
    Vector2 _lastPointer;
    UiEvent<Vector2> _onValueChanged;
};

}  // namespace engine::ui
