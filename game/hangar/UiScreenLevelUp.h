#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The level-up window; showing it marks the current level as announced.
class UiScreenLevelUp : public UiScreen {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Text> headerText;
    engine::Ref<engine::ui::Text> buttonContinueText;

    void Show() override;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
