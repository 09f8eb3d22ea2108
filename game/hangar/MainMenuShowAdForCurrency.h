#pragma once

#include "engine/core/Component.h"

namespace Script::Ui::Hangar::MainScreen {

// The main menu's ad-for-currency button is switched off: its object deactivates itself on waking.
class MainMenuShowAdForCurrency : public engine::Component {
  public:
    void Awake() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
