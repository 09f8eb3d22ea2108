/*
 * Turns health and armour fractions into image fills on the counter registered last in `instance`.
 * An image left unset is skipped, so a partly wired bar still updates.
 */
#include "game/battle/hud/UiPlayerHealthCounter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle::Hud {

namespace {

using Utils::UiSetterUtils;

void SetFill(engine::ui::Image* image, float value) {
    if (image != nullptr) {
        UiSetterUtils::SetFill(*image, value);
    }
}

void SetShown(engine::ui::Image* image, bool value) {
    if (image != nullptr) {
        UiSetterUtils::SetShow(*image, value);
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

// The background and icon follow the same value as the fill: 0.01 shows both, while exactly 0 or a
// negative value hides them.
void UiPlayerHealthCounter::SetArmorPercent(float value) {
    SetFill(ImageArmor.Get(), value);
    const bool hasArmor = value > 0.f;
    SetShown(ImageArmorBg.Get(), hasArmor);
    SetShown(ImageArmorIcon.Get(), hasArmor);
}

}  // namespace Script::Ui::Battle::Hud
