/*
 * Opens a window when the button on the same object is clicked, subscribing once at start; clicks
 * while the window is already active change nothing.
 */
#include "game/foundation/OpenWindowByClick.h"

#include "engine/core/Log.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui {

void OpenWindowByClick::Start() {
    auto* button = GetComponent<Utils::Input::VardleButtonBase>();
    if (button == nullptr) {
        engine::Log::Error("[OpenWindowByClick] No button on {0}", Name());
        return;
    }
    button->Subscribe([self = engine::Ref<OpenWindowByClick>(this)] {
        // Both are tested per click, since the handler may outlast either.
        if (!self || !self->window) {
            return;
        }
        if (!self->window->ActiveSelf()) {
            self->window->SetActive(true);
        }
    });
}

}  // namespace Script::Ui
