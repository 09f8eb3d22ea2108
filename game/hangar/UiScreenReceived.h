#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The reward window: coins or talent points received, and a continue button that hides it. It shows
// itself (it may be opened without a change of state).
class UiScreenReceived : public UiScreen {
  public:
    using Action = std::function<void()>;

    // Scene-set.
    engine::Ref<engine::ui::Image> ImageReceived;
    engine::Ref<engine::ui::Text> LabelDescription;
    engine::Ref<engine::ui::Text> LabelCount;
    engine::Ref<engine::ui::Text> LabelButtonOk;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonOk;

    // Coins win over points; with neither, the icon and the count keep what they showed before.
    void ShowReceived(Action onClose, int softCurrency, int talentPoints);
    void ShowDailyGift(Action onClose);
    void ShowLeaderBoardReward(Action onClose);
    void ShowQuestReward(int reward, Action onClose);
};

}  // namespace Script::Ui::Screens::HangarUiScreens
