#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

// The root of a UI tree: what lies below it is drawn, and hit by pointers, while the canvas is active
// and enabled. A root canvas (no canvas above it) covers the whole screen: its rectangle is fitted to
// the screen in canvas units (screen pixels / scale factor) and scaled back by the scale factor, so the
// WorldRect of everything below is in screen pixels. A canvas nested in another is part of its parent's
// tree and only hides its subtree when disabled.
class Canvas : public Component {
  public:
    // Root canvases draw in this order (ties: scene order); later ones lie on top.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Pixels per canvas unit; set by a CanvasScaler on the same object, 1 without one.
    float ScaleFactor() const { return _scaleFactor; }

    bool IsRootCanvas() const;

    // Fits a root canvas's rectangle to the current screen and scale (nothing for a nested one).
    void FitToScreen();
    // Every active root canvas of the loaded scenes, fitted, in drawing order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // Canvases the draw-order registry holds (enabled ones, and freed ones not yet dropped).
    static std::size_t RegisteredCount();

    void OnEnable() override;
    void OnDisable() override;

  private:
    int _sortingOrder = 0;
    float _scaleFactor = 1.f;
};

}  // namespace engine::ui
