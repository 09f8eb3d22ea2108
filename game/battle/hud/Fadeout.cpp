/*
 * Turns the time since creation into the cover's opacity, then destroys the object.
 */
#include "game/battle/hud/Fadeout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle {

void Fadeout::Awake() {
    if (canvasGroup) {
        Utils::UiSetterUtils::SetAlpha(*canvasGroup, 1.f);
    }
}

void Fadeout::Update() {
    _timer += engine::Time::DeltaTime();
    if (_timer >= CancelFadeOut) {
        if (canvasGroup) {
            Utils::UiSetterUtils::SetAlpha(*canvasGroup, 0.f);
        }
        engine::Objects::Destroy(GetGameObject());
        return;
    }
    // The fade spans exactly one second, so the time left is itself the alpha: 0.5 at 2.0 seconds.
    // Another span would need dividing by its length.
    if (_timer > StartFadeOut && canvasGroup) {
        Utils::UiSetterUtils::SetAlpha(*canvasGroup, CancelFadeOut - _timer);
    }
}

}  // namespace Script::Ui::Battle
