#include "game/battle/flow/BattleInfo.h"

namespace Script::Data {

BattleInfo::BattleInfo(Enums::MatchMode matchMode, Enums::PlayersCount playersCount)
    : _matchMode(matchMode), _playersCount(playersCount) {}

}  // namespace Script::Data
