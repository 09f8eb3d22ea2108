#pragma once

#include <vector>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/foundation/ProfileEnums.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The three talents of the selected character (grenade maximum, coin multiplier, aid-kit maximum): a row
// of level markers and a row of buy buttons each, button i buying level i + 2. The backend checks the
// points and the order; nothing is checked here. Every show redraws from the profile mirror.
class UiScreenTalents : public UiScreen {
  public:
    static constexpr int ResetPrice = 1500;

    // Scene-set, in level order.
    std::vector<engine::Ref<engine::GameObject>> grenadeView;
    std::vector<engine::Ref<engine::GameObject>> coinView;
    std::vector<engine::Ref<engine::GameObject>> healthView;
    std::vector<engine::Ref<Utils::Input::VardleButtonBase>> grenadeButton;
    std::vector<engine::Ref<Utils::Input::VardleButtonBase>> coinButton;
    std::vector<engine::Ref<Utils::Input::VardleButtonBase>> healthButton;
    engine::Ref<engine::ui::Text> pointCounter;
    engine::Ref<engine::ui::Text> resetTalentsText;
    engine::Ref<Utils::Input::VardleButtonBase> resetTalentsButton;

    void Show() override;
    void BuyGrenadeButton(int index);
    void BuyCoinButton(int index);
    void BuyHealthButton(int index);
    engine::Task<> OnClickResetTalents();

  private:
    enum class Row { Grenade, Coin, Health };

    static void ShowMarkers(const std::vector<engine::Ref<engine::GameObject>>& markers, int level);
    void Bind(Row row, int index);
    engine::Task<> Buy(Row row, int index);
    void Redraw();
};

}  // namespace Script::Ui::Screens::HangarUiScreens
