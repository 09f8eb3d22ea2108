#pragma once

#include <optional>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/battle/flow/BattlePlayer.h"
#include "game/foundation/Enums.h"

namespace engine {
class Transform;
}

namespace Script::Managers {

// The battle map's spawner: builds the roster when the map starts, spawns the local player's soldier
// and the bots at the map's spawn points, respawns characters in the modes with respawn and runs the
// match countdown of the timed modes.
class MapLocalSpawner : public engine::Component {
  public:
    static inline MapLocalSpawner* instance = nullptr;

    // Network object id of the local player's soldier when it was spawned online; the damage routine
    // credits damage and kills to the local player by it.
    std::optional<int> lastMainPlayerViewId;

    // Common spawn points (modes without teams), then those of team A and team B.
    std::vector<engine::Transform*> spawnPoint;
    std::vector<engine::Transform*> spawnPointTeamA;
    std::vector<engine::Transform*> spawnPointTeamB;
    engine::Transform* charactersRoot = nullptr;

    // None in modes without teammates; else the local player's team when friendly, the other otherwise.
    Enums::Team GetBotTeam(bool friendlyToMainPlayer) const;
    engine::Vector3 GetPositionOfSpawnPoint(int pointIndex, Enums::Team team) const;

    // Called by the registry when a character dies in a mode with respawn.
    engine::Task<> TryReSpawnCharacter(int id, Enums::Team team);
    void DisablePlayer(int id);
    void DisablePlayerExcept(Enums::Team team, const std::vector<int>& ids);
    const std::vector<Data::InBattlePlayer>& Players() const { return _players; }

    // Spawn-point queries of the bots.
    engine::Transform* GetRandomSpawnPointAsNavigationTarget() const;
    engine::Transform* GetRandomSpawnPointIsBackwardFrom(engine::Transform& from) const;
    engine::Transform* GetRandomSpawnPointIsBackwardFromOfTeam(engine::Transform& from,
                                                               Enums::Team team) const;

    void Awake() override;
    void OnDestroy() override;

  private:
    // The point lies behind `from`: its offset has a negative dot product with from's forward direction.
    static bool IsBehind(const engine::Transform& from, const engine::Transform& point);
    // A uniformly random entry; null for an empty list.
    static engine::Transform* PickRandom(const std::vector<engine::Transform*>& points);

    std::vector<Data::InBattlePlayer> _players;
};

}  // namespace Script::Managers
