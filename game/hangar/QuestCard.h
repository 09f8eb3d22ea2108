#pragma once

#include <functional>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::Quests {

// One card of the daily quests screen.
class QuestCard : public engine::Component {
  public:
    using PickUp = std::function<engine::Task<>(std::string)>;

    // Scene-set.
    engine::Ref<engine::ui::Image> ImageQuestIcon;
    engine::Ref<engine::ui::Image> ImageButtonBg;
    engine::Ref<engine::ui::Image> ImageProgress;
    engine::Ref<engine::ui::Text> LabelProgress;
    engine::Ref<engine::ui::Text> LabelTask;
    engine::Ref<engine::ui::Text> LabelButtonText;
    engine::Ref<engine::ui::Text> LabelRewardCount;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonPickUp;

    // The fill is clamped to 0..1 (a NaN reads as 0). The button picks up only when availableForPick.
    void FillCard(const std::string& progress, float progressFill, const std::string& task,
                  const std::string& spriteName, const std::string& reward, bool availableForPick,
                  bool alreadyPicked, const std::string& taskId, PickUp onPickUp);
};

}  // namespace Script::Ui::Hangar::Quests
