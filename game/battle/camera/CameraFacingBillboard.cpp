/*
 * Keeps an object parallel to the screen by copying the main camera's direction each LateUpdate,
 * looking the camera up again while none is cached.
 */
#include "game/battle/camera/CameraFacingBillboard.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace Script::Utils {

void CameraFacingBillboard::Start() {
    _transform = &GetTransform();
    CacheCamera();
}

bool CameraFacingBillboard::CacheCamera() {
    if (_cameraTransform) {
        return true;
    }
    engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        return false;
    }
    _cameraTransform = camera->GetGameObject();
    if (setMainCameraForCanvas) {
        if (auto* canvas = GetComponent<engine::ui::Canvas>()) {
            canvas->SetWorldCamera(camera);
        }
    }
    return true;
}

void CameraFacingBillboard::LateUpdate() {
    if (_transform == nullptr || !CacheCamera()) {
        return;
    }
    const engine::Transform& camera = _cameraTransform->GetTransform();
    // Aims along the camera's forward, not at the camera: at (5, 0, 0) with forward (0, 0, 1) it
    // looks at (5, 0, 1).
    _transform->LookAt(_transform->Position() + camera.Forward(), camera.Up());
}

}  // namespace Script::Utils
