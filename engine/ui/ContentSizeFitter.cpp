#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {

void ContentSizeFitter::ApplySize() {
    RectTransform* rect = GetGameObject().GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    // The size is set with the current anchors: what the anchors already span is not added again.
    const Vector2 parent = rect->ParentSize();
    const Vector2 span = rect->AnchorMax() - rect->AnchorMin();
    Vector2 sizeDelta = rect->SizeDelta();
    if (_horizontal == FitMode::PreferredSize) {
        sizeDelta.x = LayoutRebuilder::PreferredWidthOf(*rect) - span.x * parent.x;
    }
    if (_vertical == FitMode::PreferredSize) {
        sizeDelta.y = LayoutRebuilder::PreferredHeightOf(*rect) - span.y * parent.y;
    }
    rect->SetSizeDelta(sizeDelta);
}

void ContentSizeFitter::LateUpdate() {
    ApplySize();
}

}  // namespace engine::ui
