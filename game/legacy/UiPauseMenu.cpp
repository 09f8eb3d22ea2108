/*
 * Pauses the level by setting the global time scale to 0 and swapping popup objects for the ones
 * in hideOnActive. The pause button, the continue button and Escape all end in the same two
 * methods, which keep the showing flag, the objects and the time scale in step. Awake wires the
 * inputs, and the Escape subscription lives until the component is destroyed.
 */
#include "game/legacy/UiPauseMenu.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/rx/Streams.h"
#include "game/legacy/SceneLoaderParameters.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

void UiPauseMenu::SetActiveAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (object) {
            object->SetActive(active);
        }
    }
}

void UiPauseMenu::Awake() {
    // The popup must start hidden, to agree with the showing flag's initial false.
    SetActiveAll(PopupElements, false);
    const engine::Ref<UiPauseMenu> self(this);
    if (ButtonPause) {
        ButtonPause->Subscribe([self] {
            if (self) {
                self->OnPressPauseButton();
            }
        });
    }
    if (ButtonLeaveNo) {
        ButtonLeaveNo->Subscribe([self] {
            if (self) {
                self->OnPressContinueButton();
            }
        });
    }
    if (ButtonLeaveYes) {
        // LoadMainMenu sets the time scale back to 1 itself, so leaving does not need the continue
        // step first.
        ButtonLeaveYes->Subscribe(&Utils::SceneLoaders::SceneLoaderParameters::LoadMainMenu);
    }
    _escDisposable.Dispose();
    // Escape is polled on every update instead of on a timed interval, since it also has to close
    // the popup while time is stopped.
    _escDisposable = engine::rx::EveryUpdate()
                         .Subscribe([self](std::int64_t frame) {
                             if (self) {
                                 self->WaitForEscapePressed(frame);
                             }
                         })
                         .AddTo(*this);
}

void UiPauseMenu::OnPressPauseButton() {
    // A pause while the popup already shows finds time stopped by the first one: remembering that 0
    // would leave the game frozen after the continue.
    if (!_showing) {
        _timeScaleOnPause = engine::Time::TimeScale();
    }
    _showing = true;
    SetActiveAll(PopupElements, true);
    SetActiveAll(hideOnActive, false);
    engine::Time::SetTimeScale(0.f);
}

void UiPauseMenu::OnPressContinueButton() {
    _showing = false;
    SetActiveAll(PopupElements, false);
    SetActiveAll(hideOnActive, true);
    // A pause during half-speed slow motion returns to 0.5, not 1.
    engine::Time::SetTimeScale(_timeScaleOnPause);
}

void UiPauseMenu::WaitForEscapePressed(std::int64_t /*frame*/) {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        return;
    }
    if (_showing) {
        OnPressContinueButton();
    } else {
        OnPressPauseButton();
    }
}

void UiPauseMenu::OnDestroy() {
    _escDisposable.Dispose();
}

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
