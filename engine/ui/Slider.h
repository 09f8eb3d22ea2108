#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A value between a minimum and a maximum, set by code or by pressing and dragging along the slider's
// rectangle. The optional fill and handle rectangles follow the value through their anchors.
class Slider : public Selectable, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float MinValue() const { return _minValue; }
    void SetMinValue(float value);
    float MaxValue() const { return _maxValue; }
    void SetMaxValue(float value);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool value);
    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction direction);

    float Value() const { return _value; }
    // Clamped to min..max (rounded with whole numbers); raises OnValueChanged when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 between min and max (0 when they are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    UiEvent<float>& OnValueChanged() { return _onValueChanged; }

    // The fill grows from the start edge to the value; the handle sits at the value.
    void SetFillRect(GameObject* fill);
    void SetHandleRect(GameObject* handle);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

  private:
    float Constrained(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);
    bool Reversed() const {
        return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    }
    bool Vertical() const {
        return _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
    }

    float _minValue = 0.f;
    float _maxValue = 1.f;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
    float _value = 0.f;
    UiEvent<float> _onValueChanged;
    Ref<GameObject> _fill;
    Ref<GameObject> _handle;
};

}  // namespace engine::ui
