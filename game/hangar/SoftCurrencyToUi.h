#pragma once

#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The soft-currency balance as a cost text.
class SoftCurrencyToUi : public ProfileValueBase {
  public:
    // With the flag on, the balance left after the equipment scheduled for the next fight.
    bool showCurrencyAfterScheduledEquipment = false;

    void OnUpdate() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
