/*
 * Registers the first-aid counter and writes its text to a label.
 */
#include "game/battle/hud/UiFirstAidCounter.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<UiFirstAidCounter> UiFirstAidCounter::instance;

void UiFirstAidCounter::Awake() {
    instance = this;
    // A label set in the editor is kept; otherwise the Text on this same object is used.
    if (!counter) {
        counter = GetComponent<engine::ui::Text>();
    }
}

void UiFirstAidCounter::SetFirstAidsCount(std::string value) {
    if (engine::ui::Text* label = counter.Get()) {
        label->SetText(std::move(value));
    }
}

}  // namespace Script::Ui::Battle::Hud
