#pragma once

#include "game/foundation/Enums.h"

namespace Script::Data {

// The record of one match, from its creation in the hangar to the post-battle windows.
class BattleInfo {
  public:
    BattleInfo(Enums::MatchMode matchMode, Enums::PlayersCount playersCount);

    Enums::MatchMode MatchMode() const { return _matchMode; }
    Enums::PlayersCount PlayersCount() const { return _playersCount; }

    // The local player's team; None in modes without teams.
    Enums::Team PlayerTeam() const { return _playerTeam; }
    void SetPlayerTeam(Enums::Team team) { _playerTeam = team; }

    // Damage dealt by the local player in this match.
    float PlayerDamage() const { return _playerDamage; }
    void SetPlayerDamage(float damage) { _playerDamage = damage; }

  private:
    Enums::MatchMode _matchMode;
    Enums::Team _playerTeam = Enums::Team::None;
    float _playerDamage = 0.f;
    Enums::PlayersCount _playersCount;
};

}  // namespace Script::Data
