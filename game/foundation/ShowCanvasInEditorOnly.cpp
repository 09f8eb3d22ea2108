/*
 * Sets the enabled state of the object's canvas once at Awake; an object without a canvas is
 * silently skipped.
 */
#include "game/foundation/ShowCanvasInEditorOnly.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Script::Utils {

void ShowCanvasInEditorOnly::Awake() {
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) {
        canvas->SetEnabled(engine::Application::IsEditor());
    }
}

}  // namespace Script::Utils
