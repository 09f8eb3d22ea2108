#include "game/battle/hud/UiPlayerHealthCounter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace Script::Ui::Battle::Hud {

namespace {

void SetFill(engine::ui::Image* image, float value) {
    if (image != nullptr && image->FillAmount() != engine::Mathf::Clamp01(value)) {
        image->SetFillAmount(value);
    }
}

void SetShown(engine::ui::Image* image, bool value) {
    if (image != nullptr && image->GetGameObject().ActiveSelf() != value) {
        image->GetGameObject().SetActive(value);
    }
}

}  // namespace

engine::Ref<UiPlayerHealthCounter> UiPlayerHealthCounter::instance;

void UiPlayerHealthCounter::Awake() {
    instance = this;
}

void UiPlayerHealthCounter::SetHpPercent(float value) {
    SetFill(ImageHp.Get(), value);
}

void UiPlayerHealthCounter::SetArmorPercent(float value) {
    SetFill(ImageArmor.Get(), value);
    const bool hasArmor = value > 0.f;
    SetShown(ImageArmorBg.Get(), hasArmor);
    SetShown(ImageArmorIcon.Get(), hasArmor);
}

}  // namespace Script::Ui::Battle::Hud
