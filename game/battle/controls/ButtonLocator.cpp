/*
 * Finds the button beside the locator on waking, passes visibility on to it and clears it at the
 * end.
 */
#include "game/battle/controls/ButtonLocator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Utils::Input {

void ButtonLocator::Awake() {
    button = GetComponent<VardleButtonBase>();
    // The locator stays in place without a button, and its other methods then do nothing.
    if (!button) {
        engine::Log::Error("[ButtonLocator] No button on {0}.", GetGameObject().Name());
    }
}

void ButtonLocator::SetButtonActive(bool value) {
    if (VardleButtonBase* target = button.Get()) {
        target->Show(value);
    }
}

void ButtonLocator::OnDestroy() {
    if (VardleButtonBase* target = button.Get()) {
        target->Clear();
    }
}

}  // namespace Script::Utils::Input
