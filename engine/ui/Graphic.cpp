/*
 * Answers hit tests from the object's world rectangle; a graphic whose object has no RectTransform
 * contains no point.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::GetRectTransform() const {
    return GetGameObject().GetRectTransform();
}

bool Graphic::ContainsScreenPoint(Vector2 point) const {
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr && rect->WorldRect().Contains(point);
}

}  // namespace engine::ui
