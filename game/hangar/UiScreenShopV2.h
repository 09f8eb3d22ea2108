#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The shop: its purchase buttons are store purchase buttons placed in the scene; the screen labels them
// and shows the VIP offer only to players without VIP. Its two money gates serve every buying screen.
class UiScreenShopV2 : public UiScreen {
  public:
    // Scene-set.
    std::vector<engine::Ref<engine::ui::Text>> LabelsBuyButtons;
    engine::Ref<engine::ui::Text> LabelVipDays;
    engine::Ref<engine::ui::Text> LabelVipBonuses;
    engine::Ref<engine::GameObject> PanelVip;

    // True when the soft (hard) balance is at least the amount; otherwise the shop opens (when the
    // hangar's screen root lives) and the answer is false. No request is ever sent from here.
    static bool IsEnoughSoft(int targetSoft);
    static bool IsEnoughHard(int targetHard);

    void Initialize() override;
    void Hide() override;
    void Show() override;

  private:
    static bool IsEnough(int balance, int target);
};

}  // namespace Script::Ui::Screens::HangarUiScreens
