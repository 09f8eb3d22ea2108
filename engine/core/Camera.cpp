/*
 * Converts points between world, viewport and screen space from the object's transform, the
 * vertical field of view and the screen's aspect. The screen versions scale pixels and go through
 * the viewport versions, and the rays are built from an unprojected point. Enabled cameras
 * register themselves so that Main can search them; the clip planes take no part in these
 * conversions.
 */
#include "engine/core/Camera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Smallest depth magnitude the projection divides by, so a point level with the camera does not
// divide by zero.
constexpr float MinDepth = 1e-6f;

ComponentRegistry<Camera>& EnabledCameras() {
    static ComponentRegistry<Camera> registry;
    return registry;
}

}  // namespace

Camera* Camera::Main() {
    // Asked every frame (world-space canvases, the battle camera): the registry spares a walk of the
    // scenes. The tag is read now, so retagging needs no bookkeeping.
    for (Camera* camera : EnabledCameras().InSceneOrder()) {
        if (camera->GetGameObject().CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

void Camera::OnEnable() {
    EnabledCameras().Add(*this);
}

void Camera::OnDisable() {
    EnabledCameras().Remove(*this);
}

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range so that NaN is refused too. A refused value leaves the previous
    // angle in place.
    if (!(degrees > 0.f && degrees < 180.f)) {
        Log::Error("[Camera] Field of view must be between 0 and 180 degrees, got {0}", degrees);
        return;
    }
    _fieldOfView = degrees;
}

float Camera::Aspect() const {
    const int width = Screen::Width();
    const int height = Screen::Height();
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    // The offset from the camera, turned into its own axes: z is the distance along its forward.
    // The object's scale plays no part.
    const Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
    const float tanHalf = std::tan(_fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Behind the camera the projection mirrors, as it does on the engine the game was made for; callers
    // check z.
    const float depth = std::fabs(local.z) < MinDepth ? (local.z < 0.f ? -MinDepth : MinDepth) : local.z;
    const float x = local.x / (depth * tanHalf * Aspect());
    // With 60 degrees tanHalf is about 0.577, so at depth 10 the view reaches 5.77 up; a local y
    // of 5.77 gives 1 here and 1.0, the top edge, below.
    const float y = local.y / (depth * tanHalf);
    return {0.5f + 0.5f * x, 0.5f + 0.5f * y, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = GetTransform();
    const float tanHalf = std::tan(_fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Undoes the projection: 0..1 becomes -1..1, then is scaled by half the view's width at that
    // depth. A z of 0 collapses every point onto the camera.
    const float x = (viewport.x * 2.f - 1.f) * tanHalf * Aspect() * viewport.z;
    const float y = (viewport.y * 2.f - 1.f) * tanHalf * viewport.z;
    return t.Position() + t.Rotation() * Vector3{x, y, viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    return ViewportToWorldPoint(
        {width > 0.f ? screen.x / width : 0.f, height > 0.f ? screen.y / height : 0.f, screen.z});
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The caller's z is ignored: the ray needs a second point away from the camera, and depth 1
    // provides it.
    const Vector3 through = ViewportToWorldPoint({viewport.x, viewport.y, 1.f});
    return Ray(GetTransform().Position(), through - GetTransform().Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    const Vector3 through = ScreenToWorldPoint({screen.x, screen.y, 1.f});
    return Ray(GetTransform().Position(), through - GetTransform().Position());
}

}  // namespace engine
