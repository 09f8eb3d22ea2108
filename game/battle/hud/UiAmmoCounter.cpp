#include "game/battle/hud/UiAmmoCounter.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<UiAmmoCounter> UiAmmoCounter::instance;
bool UiAmmoCounter::HaveInstance = false;

void UiAmmoCounter::Awake() {
    instance = this;
    HaveInstance = true;
    if (!counter) {
        counter = GetComponent<engine::ui::Text>();
    }
}

void UiAmmoCounter::SetAmmoCount(std::string value) {
    if (engine::ui::Text* label = counter.Get()) {
        label->SetText(std::move(value));
    }
}

void UiAmmoCounter::OnDestroy() {
    HaveInstance = false;
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Ui::Battle::Hud
