/*
 * Moves a content rectangle under a viewport and reports how far it is scrolled. Dragging, or
 * setting a normalized position, becomes a screen-pixel offset that goes through MoveContentBy,
 * which clamps it, converts it to the parent's units, applies it and raises the change event. Both
 * rectangles are measured afresh in world space on each call, so no scroll position is stored; the
 * state kept between calls is the drag flag and the last pointer position. OnBeginDrag has to come
 * before OnDrag, which otherwise does nothing.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/RectTransform.h"

namespace engine::ui {
namespace {

float MinOn(const Rect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
float SizeOn(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

// The content's bounds as clamping sees them: content smaller than the view counts as the view's size,
// grown around the content's pivot.
Rect AdjustedBounds(const Rect& content, const Rect& view, Vector2 pivot) {
    // With content 60 wide at x 20, a view 100 wide and pivot 0.5, x moves back by 40 * 0.5 to 0
    // and the width becomes 100. The widened bounds then fit the view exactly, so clamping holds
    // small content in one place.
    Rect bounds = content;
    if (bounds.width < view.width) {
        bounds.x -= (view.width - bounds.width) * pivot.x;
        bounds.width = view.width;
    }
    if (bounds.height < view.height) {
        bounds.y -= (view.height - bounds.height) * pivot.y;
        bounds.height = view.height;
    }
    return bounds;
}

}  // namespace

RectTransform* ScrollRect::Content() const {
    return _content ? _content->GetRectTransform() : nullptr;
}

RectTransform* ScrollRect::Viewport() const {
    if (_viewport) {
        return _viewport->GetRectTransform();
    }
    return GetGameObject().GetRectTransform();
}

float ScrollRect::NormalizedOn(int axis) const {
    const RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr) {
        return 0.f;
    }
    const Rect c = content->WorldRect();
    const Rect v = viewport->WorldRect();
    const float room = SizeOn(c, axis) - SizeOn(v, axis);
    // Content no larger than the view has nothing to scroll, and this also keeps the division
    // below away from zero.
    if (room <= 0.f) {
        return 0.f;
    }
    // A view at 0 and 100 wide over content at -50 and 300 wide gives 50 / 200 = 0.25.
    return (MinOn(v, axis) - MinOn(c, axis)) / room;
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
    const RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr) {
        return;
    }
    const Rect c = content->WorldRect();
    const Rect v = viewport->WorldRect();
    const float room = SizeOn(c, axis) - SizeOn(v, axis);
    if (room <= 0.f) {
        return;
    }
    // The inverse of NormalizedOn: for 0.25 with 200 pixels of room the content's edge belongs 50
    // pixels before the view's edge.
    const float wantedMin = MinOn(v, axis) - Mathf::Clamp01(value) * room;
    const float offset = wantedMin - MinOn(c, axis);
    MoveContentBy(axis == 0 ? Vector2{offset, 0.f} : Vector2{0.f, offset});
}

float ScrollRect::HorizontalNormalizedPosition() const {
    return NormalizedOn(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedOn(0, value);
}
float ScrollRect::VerticalNormalizedPosition() const {
    return NormalizedOn(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedOn(1, value);
}

Vector2 ScrollRect::ClampOffset(Vector2 pixels) const {
    const RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    Vector2 offset;
    if (content == nullptr || viewport == nullptr) {
        return offset;
    }
    const Rect view = viewport->WorldRect();
    Rect bounds = AdjustedBounds(content->WorldRect(), view, content->Pivot());
    bounds.x += pixels.x;
    bounds.y += pixels.y;
    for (int axis = 0; axis < 2; ++axis) {
        const float toMin = MinOn(view, axis) - MinOn(bounds, axis);
        const float toMax =
            (MinOn(view, axis) + SizeOn(view, axis)) - (MinOn(bounds, axis) + SizeOn(bounds, axis));
        float fix = 0.f;
        // A negative toMin is a gap at the low edge and a positive toMax one at the high edge.
        // Content moved 30 pixels too far right gives toMin = -30, which is the correction itself.
        if (toMin < 0.f) {
            fix = toMin;
        } else if (toMax > 0.f) {
            fix = toMax;
        }
        (axis == 0 ? offset.x : offset.y) = fix;
    }
    return offset;
}

void ScrollRect::MoveContentBy(Vector2 pixels) {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    if (_movement == MovementType::Clamped) {
        // This runs before the zero test, so a push against an edge cancels out and raises no
        // event.
        pixels += ClampOffset(pixels);
    }
    if (pixels == Vector2{}) {
        return;
    }
    // Anchored positions are in the parent's units.
    const auto* parent = dynamic_cast<const RectTransform*>(content->Parent());
    const float pixelsPerUnit = parent != nullptr ? parent->PixelsPerUnit() : 1.f;
    if (pixelsPerUnit <= 0.f) {
        return;
    }
    content->SetAnchoredPosition(content->AnchoredPosition() + pixels / pixelsPerUnit);
    _onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    _dragging = true;
    _lastPointer = eventData.position;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging) {
        return;
    }
    Vector2 moved = eventData.position - _lastPointer;
    // Stored before the axes are masked, so movement on a switched-off axis is dropped and not
    // saved up for later.
    _lastPointer = eventData.position;
    if (!_horizontal) {
        moved.x = 0.f;
    }
    if (!_vertical) {
        moved.y = 0.f;
    }
    MoveContentBy(moved);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) {
    _dragging = false;
}

void ScrollRect::OnDisable() {
    _dragging = false;
}

}  // namespace engine::ui
