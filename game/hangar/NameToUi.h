#pragma once

#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The player's nickname as its label's text.
class NameToUi : public ProfileValueBase {
  public:
    void OnUpdate() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
