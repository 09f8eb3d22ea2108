/*
 * Paints and fills the bar over a character, skipping whichever references are unset. Colour and
 * values are set independently, so neither call has to come first.
 */
#include "game/battle/view/CharacterViewHeathBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::CharacterView {

namespace {

void SetColorIfChanged(engine::ui::Image& image, engine::Color color) {
    if (!(image.GetColor() == color)) {
        image.SetColor(color);
    }
}

}  // namespace

void CharacterViewHeathBar::SetColor(bool friendly) {
    if (healthBarSlider) {
        SetColorIfChanged(*healthBarSlider, friendly ? FriendColor : EnemyColor);
    }
    if (armorBarSlider) {
        SetColorIfChanged(*armorBarSlider, ArmorColor);
    }
}

// The fill floor and the visibility test use the raw value separately: 0.02 shows a fill of 0.05,
// while 0 also sets 0.05 but hides the bar.
void CharacterViewHeathBar::SetHealthValue(float percent) {
    if (healthBarSlider) {
        Utils::UiSetterUtils::SetFill(*healthBarSlider, std::max(MinHealthFill, percent));
    }
    if (healthBar) {
        Utils::UiSetterUtils::SetShow(*healthBar, percent > 0.f);
    }
}

// Armour has no minimum fill, so spent armour leaves an empty strip.
void CharacterViewHeathBar::SetArmorValue(float percent) {
    if (armorBarSlider) {
        Utils::UiSetterUtils::SetFill(*armorBarSlider, percent);
    }
}

}  // namespace Script::CharacterView
