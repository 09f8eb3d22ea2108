/*
 * Shows the bar on the first value and hides it on request, with a flag that limits the object
 * switching to real changes between shown and hidden.
 */
#include "game/legacy/UiEnemyHp.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

engine::Ref<UiEnemyHp> UiEnemyHp::instance;

void UiEnemyHp::Awake() {
    instance = this;
    if (sliderObject) {
        sliderObject->SetActive(false);
    }
    _enabled = false;
}

void UiEnemyHp::SetValue(float value) {
    if (!_enabled) {
        _enabled = true;
        if (sliderObject) {
            sliderObject->SetActive(true);
        }
    }
    if (slider) {
        // The value reaches the slider unscaled, so callers must pass it in the slider's own
        // range.
        slider->SetValue(value);
    }
}

void UiEnemyHp::HideBar() {
    if (!_enabled) {
        return;
    }
    _enabled = false;
    if (sliderObject) {
        sliderObject->SetActive(false);
    }
}

void UiEnemyHp::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
