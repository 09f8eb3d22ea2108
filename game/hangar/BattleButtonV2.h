#pragma once

#include "game/hangar/BattleButtonBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The main menu's battle button: launches the mode chosen on the battle-mode screen (stored in the
// profile mirror), or a random one while none is chosen.
class BattleButtonV2 : public BattleButtonBase {
  public:
    Enums::MatchMode LastMatchMode() const { return _matchMode; }
    Enums::PlayersCount LastPlayersCount() const { return _playersCount; }

  protected:
    void OnClick() override;

  private:
    // The mode and count of the last launch.
    Enums::MatchMode _matchMode = Enums::MatchMode::TeamMatch;
    Enums::PlayersCount _playersCount = Enums::PlayersCount::EightXEight;
};

}  // namespace Script::Ui::Hangar::MainScreen
