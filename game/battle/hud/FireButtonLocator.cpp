/*
 * Tracks the fire button's presence and tints its image on request.
 */
#include "game/battle/hud/FireButtonLocator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace Script::Ui::Battle::Hud {

bool FireButtonLocator::HaveInstance = false;

void FireButtonLocator::Awake() {
    HudButtonLocator::Awake();
    HaveInstance = true;
    _sprite = GetComponent<engine::ui::Image>();
    // A missing image is only logged; SetActiveButton then returns without doing anything.
    if (!_sprite) {
        engine::Log::Error("[FireButtonLocator] No image on {0}.", GetGameObject().Name());
    }
}

void FireButtonLocator::SetActiveButton(bool value) {
    engine::ui::Image* image = _sprite.Get();
    if (image == nullptr) {
        return;
    }
    const engine::Color32 wanted = value ? ActiveColor : InactiveColor;
    // Compared as 8-bit colours, so float rounding in the image's channels does not count as a
    // difference.
    if (engine::Color32::FromColor(image->GetColor()) != wanted) {
        image->SetColor(wanted.ToColor());
    }
}

void FireButtonLocator::OnDestroy() {
    HaveInstance = false;
    // Another button may have taken the slot since, and its reference must survive.
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Ui::Battle::Hud
