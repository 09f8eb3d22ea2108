/*
 * Draws one quest card from ready-made values in a single pass over optional scene references. The
 * pick-up callback and the quest id move into the button's handler, so a later tap needs nothing
 * from the card itself.
 */
#include "game/hangar/QuestCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SpriteLoader.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Hangar::Quests {

void QuestCard::FillCard(const std::string& progress, float progressFill, const std::string& task,
                         const std::string& spriteName, const std::string& reward, bool availableForPick,
                         bool alreadyPicked, const std::string& taskId, PickUp onPickUp) {
    using Utils::UiSetterUtils;
    if (ImageQuestIcon) {
        Utils::SpriteLoader::LoadSprite(*ImageQuestIcon, spriteName);
    }
    if (LabelProgress) {
        LabelProgress->SetText(progress);
    }
    if (LabelTask) {
        LabelTask->SetText(task);
    }
    if (LabelRewardCount) {
        LabelRewardCount->SetText(reward);
    }
    if (LabelButtonText) {
        LabelButtonText->SetText(Utils::LocalizationManager::Localize("receive"));
    }
    if (ImageButtonBg) {
        // White leaves the button's picture as it is, grey darkens it. The tint is the only
        // visible sign that a reward cannot be taken yet: the button stays shown and its handler
        // ignores the tap.
        UiSetterUtils::SetColor(*ImageButtonBg, availableForPick ? engine::Color32(255, 255, 255, 255)
                                                                 : engine::Color32(150, 150, 150, 255));
    }
    if (ImageProgress) {
        // A NaN has no order against the bounds, so std::clamp could not bring it into range; it
        // is tested first. A fill of 1.5 becomes 1.
        UiSetterUtils::SetFill(*ImageProgress,
                               std::isnan(progressFill) ? 0.f : std::clamp(progressFill, 0.f, 1.f));
    }
    if (ButtonPickUp) {
        UiSetterUtils::SetShow(ButtonPickUp->GetGameObject(), !alreadyPicked);
        ButtonPickUp->Clear();
        // Everything is captured by value, because the arguments are gone by the time of a tap.
        ButtonPickUp->Subscribe([availableForPick, taskId, onPickUp = std::move(onPickUp)] {
            if (availableForPick && onPickUp) {
                onPickUp(taskId);
            }
        });
    }
}

}  // namespace Script::Ui::Hangar::Quests
