#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Ui {

// The battle scene's panel telling that the backend cannot be reached. Hidden when it wakes; the
// tutorial's completion report shows it when its backend call fails, and it stays until the scene is
// left.
class UiConnectionToBackEnd : public engine::Component {
  public:
    // The scene's panel from the moment it wakes until it is destroyed (null otherwise).
    static engine::Ref<UiConnectionToBackEnd> instance;

    // Activates the scene's panel when there is one and it is hidden.
    static void ShowInstance();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Ui
