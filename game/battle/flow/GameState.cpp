#include "game/battle/flow/GameState.h"

namespace Script::Managers {

bool GameState::IsMaster = true;
std::shared_ptr<Data::BattleInfo> GameState::CurrentBattleInfo =
    std::make_shared<Data::BattleInfo>(Enums::MatchMode::TeamMatch, Enums::PlayersCount::EightXEight);
bool GameState::IsProfileLoaded = false;

}  // namespace Script::Managers
