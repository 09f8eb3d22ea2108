#pragma once

#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The main-menu button that opens the fraction selection; shown while fractions remain to be bought.
class BuyNewCharacterButton : public ProfileValueBase {
  public:
    void OnUpdate() override;
    void Start() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
