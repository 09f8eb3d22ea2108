#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::MainScreen {

// One short quest row of the main menu; its collect button shows once the quest is finished.
class UiMainMenuQuestDefault : public engine::Component {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Text> _labelName;
    engine::Ref<engine::ui::Text> _labelProgress;
    engine::Ref<engine::ui::Image> _imageProgress;
    engine::Ref<Utils::Input::VardleButtonBase> _buttonCollect;

    void Fill(const std::string& questName, const std::string& progress, float percent,
              std::function<void()> collect);
};

}  // namespace Script::Ui::Hangar::MainScreen
