#pragma once

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Image.h"
#include "game/tutorial/ShowSolution.h"

namespace Script::Tutorial {

// The hint over the aim button: hidden until the first target is hit, then the button's highlight stays
// and the dark fader around it goes again after FaderSeconds.
class ShowSolutionAimingButton : public ShowSolution {
  public:
    static constexpr double FaderSeconds = 2.0;

    // The scene's hint from its Awake until it is destroyed (null otherwise).
    static engine::Ref<ShowSolutionAimingButton> instance;

    // Editor-set.
    engine::Ref<engine::ui::Image> _buttonImage;
    engine::Ref<engine::ui::Image> _faderImage;

    // Both images on, the fader off again FaderSeconds later (a pending fader timer is replaced), then
    // the hint's animation.
    void Show() override;

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::rx::Disposable _blackFadeDisposable;
};

}  // namespace Script::Tutorial
