#pragma once

#include <memory>

#include "game/battle/flow/BattleInfo.h"

namespace Script::Managers {

// The state of the current match for the whole process. Main thread only.
class GameState {
  public:
    GameState() = delete;

    // This client drives the match (spawns and runs the bots): true offline and for a room's creator.
    static bool IsMaster;
    // The current match; the process starts with a team match of eight a side. Null means no battle.
    static std::shared_ptr<Data::BattleInfo> CurrentBattleInfo;
    // Set by the loader once the backend profile has loaded.
    static bool IsProfileLoaded;

    // Connected to the realtime multiplayer service and inside a room.
    static bool IsOnlineBattle();
};

}  // namespace Script::Managers
