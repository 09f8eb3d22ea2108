#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {

enum class RenderMode {
    // Over the whole screen, on top of the world.
    ScreenSpaceOverlay,
    // A rectangle in the world (health bars over soldiers), seen and hit through a camera.
    WorldSpace,
};

// The root of a UI tree: what lies below it is drawn, and hit by pointers, while the canvas is active
// and enabled. A root canvas (no canvas above it) covers the whole screen: its rectangle is fitted to
// the screen in canvas units (screen pixels / scale factor) and scaled back by the scale factor, so the
// WorldRect of everything below is in screen pixels. A canvas nested in another is part of its parent's
// tree and only hides its subtree when disabled.
//
// A world-space root canvas instead lies in the plane of its transform (x right, y up, facing along
// its forward); the rectangles below it are in its units, its scale maps them into the world. Pointers
// reach it through its event camera: the ray through the screen point meets the plane there.
class Canvas : public Component {
  public:
    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    bool IsWorldSpace() const { return _renderMode == RenderMode::WorldSpace; }
    // The camera pointer events of a world-space canvas go through; null: the main camera.
    Camera* WorldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Camera* camera) { _worldCamera = Ref<Camera>(camera); }
    // The world camera when set and active, else the main camera; null when there is neither.
    Camera* EventCamera() const;

    // Where a screen point falls in this root canvas's rectangles (WorldRect units): the point itself
    // for a screen-space canvas; for a world-space one, the point of its plane under the screen point,
    // or nothing when the plane is behind the camera, seen edge-on, or there is no camera.
    std::optional<Vector2> ScreenToCanvasPoint(Vector2 screenPoint) const;
    // The reverse: the screen point of a point of this root canvas's rectangles (nothing for a
    // world-space canvas without a camera or behind it).
    std::optional<Vector2> CanvasToScreenPoint(Vector2 canvasPoint) const;

    // Root canvases draw in this order (ties: scene order); later ones lie on top.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Pixels per canvas unit; set by a CanvasScaler on the same object, 1 without one.
    float ScaleFactor() const { return _scaleFactor; }

    bool IsRootCanvas() const;

    // Fits a root canvas's rectangle to the current screen and scale (nothing for a nested one).
    void FitToScreen();
    // Every active root canvas of the loaded scenes, fitted, in drawing order: world-space ones first,
    // the farthest from its camera first, then the screen-space ones by sorting order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // Canvases the draw-order registry holds (enabled ones, and freed ones not yet dropped).
    static std::size_t RegisteredCount();

    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> _worldCamera;
    int _sortingOrder = 0;
    float _scaleFactor = 1.f;
};

}  // namespace engine::ui
