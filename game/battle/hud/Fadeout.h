#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Script::Ui::Battle {

// A cover over the battle scene that starts opaque, stays so for StartFadeOut seconds, fades out until
// CancelFadeOut seconds and then removes its object.
class Fadeout : public engine::Component {
  public:
    static constexpr float StartFadeOut = 1.5f;
    static constexpr float CancelFadeOut = 2.5f;

    // Editor-set.
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    float Elapsed() const { return _timer; }

    void Awake() override;
    void Update() override;

  private:
    float _timer = 0.f;
};

}  // namespace Script::Ui::Battle
