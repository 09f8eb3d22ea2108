/*
 * Shows the box and writes its localized text when a shootable collider enters, and hides the box
 * when one leaves. Box and text are each optional.
 */
#include "game/tutorial/ShowMessageAtPlayerColliding.h"

#include "engine/physics/Collider.h"
#include "game/content/Characters.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Tutorial {

void ShowMessageAtPlayerColliding::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(Content::ShootableTag)) {
        return;
    }
    if (messageBox) {
        Utils::UiSetterUtils::SetShow(*messageBox, true);
    }
    if (messageText) {
        // Looked up again at each entry; no translated text is stored here.
        Utils::UiSetterUtils::SetText(*messageText, Utils::LocalizationManager::Localize(MessageKey));
    }
}

void ShowMessageAtPlayerColliding::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(Content::ShootableTag)) {
        return;
    }
    if (messageBox) {
        Utils::UiSetterUtils::SetShow(*messageBox, false);
    }
}

// Without this, a zone disabled with a character inside could leave its box on screen.
void ShowMessageAtPlayerColliding::OnDisable() {
    if (messageBox) {
        Utils::UiSetterUtils::SetShow(*messageBox, false);
    }
}

}  // namespace Script::Tutorial
