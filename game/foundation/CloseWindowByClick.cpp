/*
 * Subscribes once, at start, a click handler that deactivates the window.
 */
#include "game/foundation/CloseWindowByClick.h"

#include "engine/core/Log.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui {

void CloseWindowByClick::Start() {
    auto* button = GetComponent<Utils::Input::VardleButtonBase>();
    if (button == nullptr) {
        engine::Log::Error("[CloseWindowByClick] No button on {0}", Name());
        return;
    }
    // The handler holds a Ref instead of a bare this, so it can test whether the component still
    // exists when a click comes.
    button->Subscribe([self = engine::Ref<CloseWindowByClick>(this)] {
        if (!self || !self->window) {
            return;
        }
        if (self->window->ActiveSelf()) {
            self->window->SetActive(false);
        }
    });
}

}  // namespace Script::Ui
