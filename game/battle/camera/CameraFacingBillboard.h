#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Script::Utils {

// Turns a world-space canvas (a soldier's health bar) to face the same way as the main camera every
// frame, so it reads flat on the screen from any side.
class CameraFacingBillboard : public engine::Component {
  public:
    // Editor-set: give the canvas on this object the main camera as its event camera.
    bool setMainCameraForCanvas = false;

    void Start() override;
    void LateUpdate() override;

  private:
    // Finds the main camera when there is none cached (the camera may come after the bar).
    bool CacheCamera();

    // This object's own transform, which lives as long as the component.
    engine::Transform* _transform = nullptr;
    // The main camera's object; it carries the camera's transform.
    engine::Ref<engine::GameObject> _cameraTransform;
};

}  // namespace Script::Utils
