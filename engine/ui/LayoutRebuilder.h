#pragma once

namespace engine {
class RectTransform;
}

namespace engine::ui {

// Lays out a UI subtree at once instead of waiting for the frame's LateUpdate (a list that was just
// refilled, before its positions are read).
class LayoutRebuilder {
  public:
    // Sizes first, deepest rectangles first (content size fitters), then positions from the top down
    // (layout groups), so nested groups see the sizes their parents gave them.
    static void ForceRebuildLayoutImmediate(RectTransform& root);

    // The size a layout gives this rectangle when it controls it: a LayoutElement's preferred size,
    // else its own layout group's preferred size, else its current size.
    static float PreferredWidthOf(const RectTransform& rect);
    static float PreferredHeightOf(const RectTransform& rect);
};

}  // namespace engine::ui
