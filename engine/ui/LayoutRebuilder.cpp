/*
 * Rebuilds a subtree in two passes, sizes from the leaves up and then positions from the root
 * down. It also answers the preferred size of a single rectangle; a nested group answers by
 * measuring its own children, which may lead back here.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"

namespace engine::ui {
namespace {

void FitSizes(GameObject& object) {
    // Children are fitted first, so a parent's fitter runs when the sizes below it are already
    // set.
    for (const auto& child : object.Children()) {
        if (child->ActiveSelf()) {
            FitSizes(*child);
        }
    }
    for (ContentSizeFitter* fitter : object.GetComponents<ContentSizeFitter>()) {
        if (fitter->Enabled()) {
            fitter->ApplySize();
        }
    }
}

void PlaceChildren(GameObject& object) {
    // The order is reversed here: a group must size and place its children before nested groups
    // read their own rectangles as the area to fill.
    for (HorizontalLayoutGroup* group : object.GetComponents<HorizontalLayoutGroup>()) {
        if (group->Enabled()) {
            group->ApplyLayout();
        }
    }
    for (const auto& child : object.Children()) {
        if (child->ActiveSelf()) {
            PlaceChildren(*child);
        }
    }
}

const LayoutElement* ElementOf(const RectTransform& rect) {
    const LayoutElement* element = rect.GetGameObject().GetComponent<LayoutElement>();
    // A disabled component counts as absent, here and in GroupOf.
    return (element != nullptr && element->Enabled()) ? element : nullptr;
}

const HorizontalLayoutGroup* GroupOf(const RectTransform& rect) {
    const HorizontalLayoutGroup* group = rect.GetGameObject().GetComponent<HorizontalLayoutGroup>();
    return (group != nullptr && group->Enabled()) ? group : nullptr;
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    // Fitting must come first because placement reads the resulting sizes. The root is handled
    // even when inactive; the active test applies to its descendants.
    FitSizes(root.GetGameObject());
    PlaceChildren(root.GetGameObject());
}

float LayoutRebuilder::PreferredWidthOf(const RectTransform& rect) {
    // The element wins over the group, and the group over the current size. Zero is a valid
    // preference; only a negative one falls through.
    if (const LayoutElement* element = ElementOf(rect);
        element != nullptr && element->PreferredWidth() >= 0.f) {
        return element->PreferredWidth();
    }
    if (const HorizontalLayoutGroup* group = GroupOf(rect)) {
        return group->PreferredWidth();
    }
    return rect.LocalRect().width;
}

float LayoutRebuilder::PreferredHeightOf(const RectTransform& rect) {
    // Each axis is decided separately: an element with width 120 and height -1 on a nested group
    // yields 120 and the group's own height.
    if (const LayoutElement* element = ElementOf(rect);
        element != nullptr && element->PreferredHeight() >= 0.f) {
        return element->PreferredHeight();
    }
    if (const HorizontalLayoutGroup* group = GroupOf(rect)) {
        return group->PreferredHeight();
    }
    return rect.LocalRect().height;
}

}  // namespace engine::ui
