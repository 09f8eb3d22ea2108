/*
 * Fits root canvases to the screen, converts points between screen and canvas space, and lists the
 * roots in drawing order. Canvases join a shared registry in OnEnable and leave it in OnDisable,
 * and the drawing order is built from that registry on each call. Screen-space roots are refitted
 * while the list is built, so a new screen size takes effect the next time the order is asked for.
 * World-space roots keep their own rectangle and are reached through a camera instead.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ray.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"

namespace engine::ui {
namespace {

// Every enabled canvas on an active object; the draw order is read from it each frame.
ComponentRegistry<Canvas>& EnabledCanvases() {
    // Built on first use, so it exists however early the first canvas is enabled.
    static ComponentRegistry<Canvas> registry;
    return registry;
}

// The canvas's world camera when set and active, else `main`.
Camera* EventCameraOf(const Canvas& canvas, Camera* main) {
    Camera* camera = canvas.WorldCamera();
    return camera != nullptr && camera->IsActiveAndEnabled() ? camera : main;
}

}  // namespace

// Whether a canvas above is enabled is not looked at, so disabling a parent canvas does not turn a
// nested one into a root.
bool Canvas::IsRootCanvas() const {
    for (const GameObject* o = GetGameObject().Parent(); o != nullptr; o = o->Parent()) {
        if (o->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

void Canvas::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    if (RectTransform* rect = GetGameObject().GetRectTransform()) {
        rect->SetPlacedInWorld(mode == RenderMode::WorldSpace);
    }
    // Matters for a switch to the overlay; the fit returns at once for a world-space canvas.
    FitToScreen();
}

Camera* Canvas::EventCamera() const {
    return EventCameraOf(*this, Camera::Main());
}

std::optional<Vector2> Canvas::ScreenToCanvasPoint(Vector2 screenPoint) const {
    if (!IsWorldSpace()) {
        return screenPoint;
    }
    const Camera* camera = EventCamera();
    if (camera == nullptr) {
        return std::nullopt;
    }
    const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.f});
    const Transform& plane = GetTransform();
    const Vector3 normal = plane.Forward();
    const float facing = Vector3::Dot(ray.direction, normal);
    // The ray runs almost parallel to the plane, and the division below would give a huge or
    // infinite distance.
    if (std::abs(facing) < 1e-6f) {
        return std::nullopt;
    }
    // Solves (origin + distance * direction - position) . normal = 0. With the plane 10 units
    // ahead along its normal and a ray at 60 degrees to that normal, facing is 0.5 and the
    // distance 20.
    const float distance = Vector3::Dot(plane.Position() - ray.origin, normal) / facing;
    if (distance < 0.f) {
        return std::nullopt;
    }
    const Vector3 local = plane.InverseTransformPoint(ray.GetPoint(distance));
    return Vector2{local.x, local.y};
}

std::optional<Vector2> Canvas::CanvasToScreenPoint(Vector2 canvasPoint) const {
    if (!IsWorldSpace()) {
        return canvasPoint;
    }
    const Camera* camera = EventCamera();
    if (camera == nullptr) {
        return std::nullopt;
    }
    const Vector3 screen =
        camera->WorldToScreenPoint(GetTransform().TransformPoint({canvasPoint.x, canvasPoint.y, 0.f}));
    // Points level with the camera or behind it have no place on the screen, whatever x and y came
    // out.
    if (screen.z <= 0.f) {
        return std::nullopt;
    }
    return Vector2{screen.x, screen.y};
}

void Canvas::FitToScreen() {
    RectTransform* rect = GetGameObject().GetRectTransform();
    if (rect == nullptr || IsWorldSpace() || !IsRootCanvas()) {
        return;
    }
    const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    _scaleFactor = (scaler != nullptr && scaler->Enabled()) ? scaler->ComputeScaleFactor(screen) : 1.f;
    // The size below is divided by the factor, so zero and negative ones are replaced before use.
    if (_scaleFactor <= 0.f) {
        _scaleFactor = 1.f;
    }
    // With both anchors on the same point the parent contributes no size, so the size delta is the
    // whole size.
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({0.f, 0.f});
    rect->SetPivot({0.f, 0.f});
    rect->SetAnchoredPosition({0.f, 0.f});
    // A 1920 x 1080 screen at factor 2 gives a 960 x 540 rectangle, which the local scale of 2
    // brings back to 1920 x 1080 pixels.
    rect->SetSizeDelta(screen / _scaleFactor);
    rect->SetLocalScale({_scaleFactor, _scaleFactor, 1.f});
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    // The world lies under the overlay; of two world-space canvases the nearer one covers the other.
    std::vector<std::pair<float, Canvas*>> world;
    std::vector<Canvas*> overlay;
    Camera* const main = Camera::Main();
    for (Canvas* canvas : EnabledCanvases().InSceneOrder()) {
        if (!canvas->IsRootCanvas()) {
            continue;
        }
        if (!canvas->IsWorldSpace()) {
            canvas->FitToScreen();
            overlay.push_back(canvas);
            continue;
        }
        const Camera* camera = EventCameraOf(*canvas, main);
        // Without a camera the depth is 0, which sorts the canvas after the farther ones, as if it
        // were nearest.
        const float depth = camera == nullptr ? 0.f
                                              : Vector3::Distance(camera->GetTransform().Position(),
                                                                  canvas->GetTransform().Position());
        world.emplace_back(depth, canvas);
    }
    // Stable, so equal depths stay in scene order: depths 5, 12, 5 become 12, the first 5, the
    // second 5.
    std::stable_sort(world.begin(), world.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::stable_sort(overlay.begin(), overlay.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });

    std::vector<Canvas*> roots;
    roots.reserve(world.size() + overlay.size());
    for (const auto& [depth, canvas] : world) {
        roots.push_back(canvas);
    }
    roots.insert(roots.end(), overlay.begin(), overlay.end());
    return roots;
}

std::size_t Canvas::RegisteredCount() {
    return EnabledCanvases().Size();
}

void Canvas::OnEnable() {
    EnabledCanvases().Add(*this);
    if (RectTransform* rect = GetGameObject().GetRectTransform()) {
        rect->SetPlacedInWorld(IsWorldSpace());
    }
    FitToScreen();
}

void Canvas::OnDisable() {
    EnabledCanvases().Remove(*this);
}

}  // namespace engine::ui
