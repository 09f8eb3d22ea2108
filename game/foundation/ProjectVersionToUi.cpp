/*
 * Writes the application version into the text label on the same object, once at Awake; without a
 * label it logs an error and stops.
 */
#include "game/foundation/ProjectVersionToUi.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace Script::Ui {

void ProjectVersionToUi::Awake() {
    auto* label = GetComponent<engine::ui::Text>();
    if (label == nullptr) {
        engine::Log::Error("[ProjectVersionToUi] No text label on {0}.", Name());
        return;
    }
    label->SetText("Version " + engine::Application::Version());
}

}  // namespace Script::Ui
