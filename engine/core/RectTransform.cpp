/*
 * Resolves anchors, pivot, anchored position and size delta into rectangles, computed on each
 * query without caching. Queries climb the chain of rectangle parents: ParentSize feeds LocalRect
 * and PivotInParent, and WorldRect combines these with the scales above. The chain ends at the
 * screen, or at a root placed in the world. Local x and y live in the anchored position and z in
 * the base Transform, so LocalPosition and its setter translate between them.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// A parent with a plain Transform yields null, so the rectangle below it is treated as a root.
const RectTransform* RectParent(const Transform& t) {
    const Transform* parent = t.Parent();
    return parent ? dynamic_cast<const RectTransform*>(parent) : nullptr;
}

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vector2 LerpUnclamped(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

}  // namespace

void RectTransform::SetBox(Vector2 anchor, Vector2 anchoredPosition, Vector2 size, Vector2 pivot) {
    _anchorMin = anchor;
    _anchorMax = anchor;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = size;
    _pivot = pivot;
}

void RectTransform::Stretch() {
    _anchorMin = {0.f, 0.f};
    _anchorMax = {1.f, 1.f};
    _anchoredPosition = {0.f, 0.f};
    _sizeDelta = {0.f, 0.f};
}

Vector2 RectTransform::ParentSize() const {
    if (const RectTransform* parent = RectParent(*this)) {
        return parent->LocalRect().Size();
    }
    if (_placedInWorld) {
        // A zero size cancels the anchor terms: the size becomes the size delta and the pivot sits
        // at the anchored position.
        return {0.f, 0.f};
    }
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float RectTransform::PixelsPerUnit() const {
    const RectTransform* parent = RectParent(*this);
    if (parent == nullptr && _placedInWorld) {
        return 1.f;  // the scale maps the canvas into the world, not into its own plane
    }
    return (parent ? parent->PixelsPerUnit() : 1.f) * LocalScale().x;
}

Rect RectTransform::LocalRect() const {
    const Vector2 parentSize = ParentSize();
    // The delta adds to the anchor span: with equal anchors it is the whole size, while a full
    // stretch over 800 with a delta of -20 gives 780.
    const Vector2 size = Mul(_anchorMax - _anchorMin, parentSize) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::PivotInParent() const {
    const Vector2 parentSize = ParentSize();
    return Mul(LerpUnclamped(_anchorMin, _anchorMax, _pivot), parentSize) + _anchoredPosition;
}

Rect RectTransform::WorldRect() const {
    const RectTransform* parent = RectParent(*this);
    if (parent == nullptr && _placedInWorld) {
        return LocalRect();
    }
    Vector2 parentMin{0.f, 0.f};
    float parentPixels = 1.f;
    if (parent) {
        const Rect parentWorld = parent->WorldRect();
        parentMin = parentWorld.Min();
        parentPixels = parent->PixelsPerUnit();
    }
    const Vector2 pivotPixels = parentMin + PivotInParent() * parentPixels;
    const Rect local = LocalRect();
    // The x scale serves both axes. A root with default anchors and size and a scale of 2 on an
    // 800 by 600 screen has its pivot at (400, 300) and yields (300, 200, 200, 200).
    const float pixels = parentPixels * LocalScale().x;
    return {pivotPixels.x + local.x * pixels, pivotPixels.y + local.y * pixels, local.width * pixels,
            local.height * pixels};
}

Vector3 RectTransform::LocalPosition() const {
    // Relative to the parent's pivot, in parent units.
    Vector2 parentPivotOffset{0.f, 0.f};
    if (const RectTransform* parent = RectParent(*this)) {
        parentPivotOffset = Mul(parent->Pivot(), ParentSize());
    }
    const Vector2 p = PivotInParent() - parentPivotOffset;
    return {p.x, p.y, Transform::LocalPosition().z};
}

void RectTransform::SetLocalPosition(Vector3 value) {
    const Vector3 current = LocalPosition();
    // Shifting by the difference avoids solving for the anchors: moving local x from 10 to 30 adds
    // 20 whatever they are.
    _anchoredPosition += Vector2{value.x - current.x, value.y - current.y};
    Transform::SetLocalPosition({0.f, 0.f, value.z});
}

}  // namespace engine
