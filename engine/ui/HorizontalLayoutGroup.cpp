/*
 * Measures and places a row of children. Measuring and placing share one filtered child list, so
 * both agree on which children count. A child's size is its own or, on a controlled axis, comes
 * from LayoutRebuilder, which may ask a nested group in turn and so descends the hierarchy. No
 * measurement is kept between calls.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {
namespace {

// 0 for left / upper, 0.5 for centre / middle, 1 for right / lower.
float AlignmentX(TextAnchor anchor) {
    // The enumerators run row by row with three in each, so the remainder is the column:
    // MiddleRight is 5, 5 % 3 is 2, and the result is 1. Reordering TextAnchor breaks this.
    return static_cast<float>(static_cast<int>(anchor) % 3) / 2.f;
}
float AlignmentY(TextAnchor anchor) {
    // The integer quotient is the row: for MiddleRight 5 / 3 is 1, giving 0.5.
    return static_cast<float>(static_cast<int>(anchor) / 3) / 2.f;
}

}  // namespace

std::vector<RectTransform*> HorizontalLayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    for (const auto& child : GetGameObject().Children()) {
        // A child waiting for destruction is still in the list, so it is skipped to keep it from
        // holding a slot.
        if (!child->ActiveSelf() || child->IsDestroyPending()) {
            continue;
        }
        const LayoutElement* element = child->GetComponent<LayoutElement>();
        // A disabled LayoutElement has no say, so its child takes part in the row.
        if (element != nullptr && element->Enabled() && element->IgnoreLayout()) {
            continue;
        }
        if (RectTransform* rect = child->GetRectTransform()) {
            children.push_back(rect);
        }
    }
    return children;
}

float HorizontalLayoutGroup::ChildWidth(const RectTransform& child) const {
    return _controlWidth ? LayoutRebuilder::PreferredWidthOf(child) : child.LocalRect().width;
}

float HorizontalLayoutGroup::ChildHeight(const RectTransform& child) const {
    return _controlHeight ? LayoutRebuilder::PreferredHeightOf(child) : child.LocalRect().height;
}

float HorizontalLayoutGroup::PreferredWidth() const {
    const auto children = LayoutChildren();
    float width = _padding.left + _padding.right;
    for (const RectTransform* child : children) {
        width += ChildWidth(*child);
    }
    // The size is unsigned, so without this test an empty group would wrap the subtraction to a
    // huge spacing.
    if (children.size() > 1) {
        width += _spacing * static_cast<float>(children.size() - 1);
    }
    return width;
}

float HorizontalLayoutGroup::PreferredHeight() const {
    float height = 0.f;
    for (const RectTransform* child : LayoutChildren()) {
        // The tallest child alone decides the height; an empty group needs just its padding.
        height = std::max(height, ChildHeight(*child));
    }
    return _padding.top + _padding.bottom + height;
}

void HorizontalLayoutGroup::ApplyLayout() {
    const RectTransform* own = GetGameObject().GetRectTransform();
    if (own == nullptr) {
        return;
    }
    const auto children = LayoutChildren();
    if (children.empty()) {
        return;
    }
    const Rect area = own->LocalRect();
    const float innerWidth = area.width - _padding.left - _padding.right;
    const float innerHeight = area.height - _padding.top - _padding.bottom;

    std::vector<float> widths;
    // The early return above guarantees at least one child, so this subtraction cannot wrap.
    float used = _spacing * static_cast<float>(children.size() - 1);
    for (const RectTransform* child : children) {
        widths.push_back(ChildWidth(*child));
        used += widths.back();
    }
    // With an inner width of 300, two children of 100 and a spacing of 20, 220 is used and 80 is
    // left. Expanding adds 40 to each slot; a centred row that does not expand starts 40 after the
    // left padding. A row that is too wide starts at the padding and runs over on the right.
    const float surplus = innerWidth - used;
    // Expanding shares the surplus among the slots; otherwise the whole row moves by the alignment.
    const float slotExtra =
        (_expandWidth && surplus > 0.f) ? surplus / static_cast<float>(children.size()) : 0.f;
    float x = _padding.left + ((_expandWidth || surplus <= 0.f) ? 0.f : surplus * AlignmentX(_alignment));

    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        float width = widths[i];
        float offsetInSlot = 0.f;
        // A controlled child fills its widened slot; any other keeps its width and is aligned
        // inside the slot.
        if (_controlWidth) {
            width += slotExtra;
        } else {
            offsetInSlot = slotExtra * AlignmentX(_alignment);
        }
        float height = ChildHeight(child);
        // Expanding the height works only on a controlled axis, and the maximum keeps a child from
        // shrinking below its preferred height.
        if (_controlHeight && _expandHeight) {
            height = std::max(height, innerHeight);
        }
        const float y = _padding.top + (innerHeight - height) * AlignmentY(_alignment);

        // Anchored at the upper-left corner of the group, measured down from the top.
        const Vector2 pivot = child.Pivot();
        child.SetAnchorMin({0.f, 1.f});
        child.SetAnchorMax({0.f, 1.f});
        child.SetSizeDelta(
            {_controlWidth ? width : child.SizeDelta().x, _controlHeight ? height : child.SizeDelta().y});
        // The layout's y grows downwards while the pivot is measured from the child's bottom,
        // hence 1 - pivot.y and the negation: y 10, height 40 and pivot 0.5 give -30.
        child.SetAnchoredPosition({x + offsetInSlot + width * pivot.x, -(y + height * (1.f - pivot.y))});
        // The step uses the slot's width, not the child's final width, so the extra room is
        // counted once in either case.
        x += widths[i] + slotExtra + _spacing;
    }
}

void HorizontalLayoutGroup::OnEnable() {
    ApplyLayout();
}

void HorizontalLayoutGroup::LateUpdate() {
    ApplyLayout();
}

}  // namespace engine::ui
