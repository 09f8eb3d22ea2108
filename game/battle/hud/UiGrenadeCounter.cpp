/*
 * Registers the grenade counter and writes its text to a label.
 */
#include "game/battle/hud/UiGrenadeCounter.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<UiGrenadeCounter> UiGrenadeCounter::instance;

void UiGrenadeCounter::Awake() {
    instance = this;
    // The Text on this same object is only a fallback for a label left unset.
    if (!counter) {
        counter = GetComponent<engine::ui::Text>();
    }
}

void UiGrenadeCounter::SetGrenadeCount(std::string value) {
    if (engine::ui::Text* label = counter.Get()) {
        label->SetText(std::move(value));
    }
}

}  // namespace Script::Ui::Battle::Hud
