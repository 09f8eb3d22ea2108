#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

// Margins inside a rectangle, in its own units.
struct RectOffset {
    float left = 0.f;
    float right = 0.f;
    float top = 0.f;
    float bottom = 0.f;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Places the active children of its object in a row, left to right in sibling order, inside the
// padding and with `spacing` between them. A child keeps its own size unless the group controls that
// axis (it then takes its preferred size: a LayoutElement's, or a nested group's); force-expand shares
// the room left over among the children. Children with a LayoutElement that ignores layout stay where
// they are. The layout is redone in every LateUpdate and by LayoutRebuilder.
class HorizontalLayoutGroup : public Component {
  public:
    RectOffset Padding() const { return _padding; }
    void SetPadding(RectOffset padding) { _padding = padding; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    TextAnchor ChildAlignment() const { return _alignment; }
    void SetChildAlignment(TextAnchor alignment) { _alignment = alignment; }
    bool ChildControlWidth() const { return _controlWidth; }
    void SetChildControlWidth(bool value) { _controlWidth = value; }
    bool ChildControlHeight() const { return _controlHeight; }
    void SetChildControlHeight(bool value) { _controlHeight = value; }
    bool ChildForceExpandWidth() const { return _expandWidth; }
    void SetChildForceExpandWidth(bool value) { _expandWidth = value; }
    bool ChildForceExpandHeight() const { return _expandHeight; }
    void SetChildForceExpandHeight(bool value) { _expandHeight = value; }

    // The size the row needs: padding, the children's widths (preferred where controlled) and spacing.
    float PreferredWidth() const;
    float PreferredHeight() const;

    // Places the children now, in the group's current rectangle.
    void ApplyLayout();

    void OnEnable() override;
    void LateUpdate() override;

  private:
    std::vector<RectTransform*> LayoutChildren() const;
    float ChildWidth(const RectTransform& child) const;
    float ChildHeight(const RectTransform& child) const;

    RectOffset _padding;
    float _spacing = 0.f;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _controlWidth = false;
    bool _controlHeight = false;
    bool _expandWidth = false;
    bool _expandHeight = false;
};

}  // namespace engine::ui
