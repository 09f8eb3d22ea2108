#pragma once

#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The hard-currency balance as a cost text.
class HardCurrencyToUi : public ProfileValueBase {
  public:
    void OnUpdate() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
