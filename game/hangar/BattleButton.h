#pragma once

#include "game/hangar/BattleButtonBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The first version of the battle button: a fixed mode and count from the scene, or, for a random
// battle, one mode and one count drawn when its scene starts; every click launches that same battle.
class BattleButton : public BattleButtonBase {
  public:
    // Editor-set. loadSelectedFromPrefs is kept from the scene and never read.
    bool loadSelectedFromPrefs = false;
    bool isRandomBattle = false;
    Enums::MatchMode matchMode = Enums::MatchMode::TeamMatch;
    Enums::PlayersCount playersCount = Enums::PlayersCount::EightXEight;

    void Start() override;

  protected:
    void OnClick() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
