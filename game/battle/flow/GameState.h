#pragma once

#include <memory>

#include "engine/async/Task.h"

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

    // Makes the new battle current, then reports its start to the backend, which gives it its server
    // fight id. A failure of the report passes to the caller; the new battle stays current.
    static engine::Task<> CreateNewBattle(Enums::MatchMode matchMode, Enums::PlayersCount playersCount);
    // Waits for the current battle's fight-end report and passes on its failure; completes at once when
    // no report was started. The hangar awaits it before its post-battle windows.
    static engine::Task<> EndBattle();

    // Connected to the realtime multiplayer service and inside a room.
    static bool IsOnlineBattle();
    // Inside a room of the realtime service (the grenade, explosion and pick-up code asks only this).
    static bool IsInRoom();
};

}  // namespace Script::Managers
