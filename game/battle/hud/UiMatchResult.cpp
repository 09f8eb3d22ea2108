#include "game/battle/hud/UiMatchResult.h"

#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle {

engine::Ref<UiMatchResult> UiMatchResult::instance;

void UiMatchResult::Start() {
    instance = this;
    _canvas = GetComponent<engine::ui::Canvas>();

    if (winWindow) {
        Utils::UiSetterUtils::SetShow(*winWindow, false);
    }
    if (loseWindow) {
        Utils::UiSetterUtils::SetShow(*loseWindow, false);
    }
    if (_canvas) {
        _canvas->SetEnabled(false);
    }
    if (winMessage) {
        Utils::UiSetterUtils::SetText(*winMessage, Utils::LocalizationManager::Localize("win"));
    }
    if (loseMessage) {
        Utils::UiSetterUtils::SetText(*loseMessage, Utils::LocalizationManager::Localize("lose"));
    }
}

void UiMatchResult::ShowMatchResult(Enums::MatchResult result) {
    if (_canvas) {
        _canvas->SetEnabled(true);
    }
    if (winWindow) {
        Utils::UiSetterUtils::SetShow(*winWindow, result == Enums::MatchResult::Win);
    }
    if (loseWindow) {
        Utils::UiSetterUtils::SetShow(*loseWindow, result == Enums::MatchResult::Lose);
    }
}

void UiMatchResult::OnDestroy() {
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Ui::Battle
