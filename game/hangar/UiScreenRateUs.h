#pragma once

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The rate-the-app window, offered once per application version: the rate button claims the backend's
// reward, shows it, and a second later opens the store page.
class UiScreenRateUs : public UiScreen {
  public:
    static constexpr int StorePageDelayMilliseconds = 1000;

    // Scene-set; messageText1 may be unset.
    engine::Ref<engine::ui::Text> messageText;
    engine::Ref<engine::ui::Text> messageText1;
    engine::Ref<engine::ui::Text> buttonRateText;
    engine::Ref<Utils::Input::VardleButtonBase> buttonRate;

    void Show() override;
    // The second half of the rate button, once the reward was granted.
    engine::Task<> OnClickRate(int rateReward);

  private:
    engine::Task<> OnRate();
};

}  // namespace Script::Ui::Screens::HangarUiScreens
