/*
 * Turns a pointer position or a value set by code into a constrained slider value and shows it
 * through the anchors of the fill and handle. Values pass through Set, which constrains, stores,
 * redraws and then notifies; pointer input reaches it by way of SetNormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/RectTransform.h"

namespace engine::ui {

void Slider::SetMinValue(float value) {
    _minValue = value;
    Set(_value, true);
    // Set returns early when the value survives the new limits, yet its place between them has
    // moved, so the visuals are refreshed here as well.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    _wholeNumbers = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    if (_maxValue == _minValue) {
        return 0.f;
    }
    return Mathf::Clamp01((_value - _minValue) / (_maxValue - _minValue));
}

void Slider::SetNormalizedValue(float value) {
    SetValue(_minValue + (_maxValue - _minValue) * Mathf::Clamp01(value));
}

float Slider::Constrained(float value) const {
    // The limits may be given in reverse order, and the clamp needs the lower one first.
    const float lo = std::fmin(_minValue, _maxValue);
    const float hi = std::fmax(_minValue, _maxValue);
    float result = Mathf::Clamp(value, lo, hi);
    if (_wholeNumbers) {
        result = std::round(result);
    }
    return result;
}

void Slider::Set(float value, bool notify) {
    const float constrained = Constrained(value);
    // An unchanged value stops here, which also ends the recursion when a listener sets the same
    // value again.
    if (constrained == _value) {
        return;
    }
    _value = constrained;
    UpdateVisuals();
    if (notify) {
        _onValueChanged.Invoke(_value);
    }
}

void Slider::SetFillRect(GameObject* fill) {
    _fill = Ref<GameObject>(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(GameObject* handle) {
    _handle = Ref<GameObject>(handle);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const int axis = Vertical() ? 1 : 0;
    auto setAxis = [axis](Vector2 v, float value) {
        (axis == 0 ? v.x : v.y) = value;
        return v;
    };
    if (_fill) {
        if (RectTransform* rect = _fill->GetRectTransform()) {
            // The fill spans from the start edge to the value.
            Vector2 min = rect->AnchorMin();
            Vector2 max = rect->AnchorMax();
            if (Reversed()) {
                // Reversed at t = 0.25, the fill covers 0.75 to 1 and the handle sits at 0.75.
                min = setAxis(min, 1.f - t);
                max = setAxis(max, 1.f);
            } else {
                min = setAxis(min, 0.f);
                max = setAxis(max, t);
            }
            rect->SetAnchorMin(min);
            rect->SetAnchorMax(max);
        }
    }
    if (_handle) {
        if (RectTransform* rect = _handle->GetRectTransform()) {
            const float at = Reversed() ? 1.f - t : t;
            rect->SetAnchorMin(setAxis(rect->AnchorMin(), at));
            rect->SetAnchorMax(setAxis(rect->AnchorMax(), at));
        }
    }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    const RectTransform* rect = GetGameObject().GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect area = rect->WorldRect();
    const float length = Vertical() ? area.height : area.width;
    if (length <= 0.f) {
        return;
    }
    // For an area starting at 100 and 200 long, a pointer at 150 gives 0.25, or 0.75 when
    // reversed. A pointer beyond the ends gives a value outside 0..1, which SetNormalizedValue
    // clamps.
    float t = Vertical() ? (screenPoint.y - area.y) / length : (screenPoint.x - area.x) / length;
    if (Reversed()) {
        t = 1.f - t;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base call records the press; the value then jumps to the pointer without waiting for a
    // drag.
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) {
        SetFromPointer(eventData.position);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable()) {
        SetFromPointer(eventData.position);
    }
}

}  // namespace engine::ui
