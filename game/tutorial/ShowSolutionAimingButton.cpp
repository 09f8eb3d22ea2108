/*
 * Keeps both images off from Awake until Show turns them on, then lets a timer take the fader
 * away. HitableObjectTutorial calls Show through the static instance.
 */
#include "game/tutorial/ShowSolutionAimingButton.h"

#include <cstdint>

#include "engine/rx/Streams.h"

namespace Script::Tutorial {

engine::Ref<ShowSolutionAimingButton> ShowSolutionAimingButton::instance;

void ShowSolutionAimingButton::Awake() {
    instance = this;
    if (_buttonImage) {
        _buttonImage->SetEnabled(false);
    }
    if (_faderImage) {
        _faderImage->SetEnabled(false);
    }
}

void ShowSolutionAimingButton::OnDestroy() {
    _blackFadeDisposable.Dispose();
    if (instance == this) {
        instance.Reset();
    }
}

void ShowSolutionAimingButton::Show() {
    if (_buttonImage) {
        _buttonImage->SetEnabled(true);
    }
    if (_faderImage) {
        _faderImage->SetEnabled(true);
    }
    // A repeated Show restarts the wait: calls at 0 s and 1.5 s put the fader out at 3.5 s.
    _blackFadeDisposable.Dispose();
    const engine::Ref<ShowSolutionAimingButton> self(this);
    _blackFadeDisposable = engine::rx::Timer(FaderSeconds)
                               .Subscribe([self](std::int64_t) {
                                   // The hint or its image may be gone by the time the timer
                                   // fires.
                                   if (self && self->_faderImage) {
                                       self->_faderImage->SetEnabled(false);
                                   }
                               })
                               .AddTo(*this);
    ShowSolution::Show();
}

}  // namespace Script::Tutorial
