#include "game/battle/flow/BattleInfo.h"

#include "engine/core/Random.h"

namespace Script::Data {

BattleInfo::BattleInfo(Enums::MatchMode matchMode, Enums::PlayersCount playersCount)
    : _id(engine::NewGuid()),
      _startTime(std::chrono::system_clock::now()),
      _matchMode(matchMode),
      _playersCount(playersCount) {}

}  // namespace Script::Data
