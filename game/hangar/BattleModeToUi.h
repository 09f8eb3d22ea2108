#pragma once

#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The chosen battle mode's localized button name.
class BattleModeToUi : public ProfileValueBase {
  public:
    void OnUpdate() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
