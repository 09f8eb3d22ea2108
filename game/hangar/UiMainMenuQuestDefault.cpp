/*
 * Draws one quest row from the values passed in, skipping each widget that is not set, and rebinds
 * the collect button on every fill.
 */
#include "game/hangar/UiMainMenuQuestDefault.h"

#include "engine/core/GameObject.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Hangar::MainScreen {

void UiMainMenuQuestDefault::Fill(const std::string& questName, const std::string& progress, float percent,
                                  std::function<void()> collect) {
    if (_labelName) {
        _labelName->SetText(questName);
    }
    if (_labelProgress) {
        _labelProgress->SetText(progress);
    }
    if (_imageProgress) {
        _imageProgress->SetFillAmount(percent);
    }
    if (_buttonCollect) {
        Utils::UiSetterUtils::SetShow(_buttonCollect->GetGameObject(), percent >= 1.f);
        // Drops the earlier handler first, so a refilled row runs only the newest callback.
        _buttonCollect->Clear();
        _buttonCollect->Subscribe(std::move(collect));
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
