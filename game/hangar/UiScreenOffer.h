#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The currency offer after certain battle counts: the soft-currency pack, or else the hard-currency one,
// once per battle count. Its purchase buttons are store purchase buttons in the scene.
class UiScreenOffer : public UiScreen {
  public:
    // Scene-set.
    std::vector<engine::Ref<engine::ui::Text>> buttonWithTextReceive;
    engine::Ref<engine::GameObject> softCurrencyOffer;
    engine::Ref<engine::GameObject> hardCurrencyOffer;

    // The schedules by total battles, and whether this battle count still has its offer due.
    static bool NeedShowSoftCurrencyOffer();
    static bool NeedShowHardCurrencyOffer();
    static bool NeedShowAnyOffer();
    static bool IsSoftCurrencyOfferDue(int totalBattles);
    static bool IsHardCurrencyOfferDue(int totalBattles);

    void Show() override;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
