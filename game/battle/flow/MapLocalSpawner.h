#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RandomStream.h"
#include "engine/rx/Disposable.h"
#include "game/battle/flow/BattlePlayer.h"
#include "game/battle/flow/RoomTimerManager.h"
#include "game/foundation/Enums.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Script::Managers {

// The battle map's spawner: builds the roster when the map starts, spawns the local player's soldier
// and the bots at the map's spawn points, respawns characters in the modes with respawn and runs the
// match countdown of the timed modes.
//
// Online, only the room's current master client spawns and respawns bots; the role is asked of the
// service each time, so a client that becomes master after the old one left carries on with the bots.
class MapLocalSpawner : public engine::Component {
  public:
    static inline MapLocalSpawner* instance = nullptr;

    static constexpr double ReSpawnDelaySeconds = 7.5;
    static constexpr double BotSpawnIntervalSeconds = 1.5;
    static constexpr double TeamCodePollSeconds = 0.5;
    static constexpr double CloseRoomSeconds = 15.0;
    static constexpr double CheckInternetSeconds = 5.0;

    // Network object id of the local player's soldier when it was spawned online; the damage routine
    // credits damage and kills to the local player by it.
    std::optional<int> lastMainPlayerViewId;

    // Common spawn points (modes without teams), then those of team A and team B.
    std::vector<engine::Transform*> spawnPoint;
    std::vector<engine::Transform*> spawnPointTeamA;
    std::vector<engine::Transform*> spawnPointTeamB;
    engine::Transform* charactersRoot = nullptr;

    // Crowned bots a roster may hold at the player's level: 0 at level 1 and below, else
    // ceil(clamp(level / 3, 1, 5)).
    static int CrownBudget(int playerLevel);

    // Fills the point lists from the children of "SpawnPoints", "SpawnPointsDeathMatch",
    // "SpawnPointsTeamA" and "SpawnPointsTeamB", and charactersRoot from "Characters".
    void CollectComponents();

    // The roster of the current battle: slot 0 the local player with the player's team, slots 1 to N-1
    // bots (the first N/2 - 1 of them the player's teammates) under the crown budget.
    void BuildRoster();

    // None in modes without teammates; else the local player's team when friendly, the other otherwise.
    Enums::Team GetBotTeam(bool friendlyToMainPlayer) const;
    engine::Vector3 GetPositionOfSpawnPoint(int pointIndex, Enums::Team team) const;

    // Called by the registry when a character dies in a mode with respawn.
    engine::Task<> TryReSpawnCharacter(int id, Enums::Team team);
    void DisablePlayer(int id);
    void DisablePlayerExcept(Enums::Team team, const std::vector<int>& ids);
    const std::vector<Data::InBattlePlayer>& Players() const { return _players; }
    int CurrentPointIndex() const { return _currentPointIndex; }
    int MaxPointCount() const { return _maxPointCount; }

    // Spawn-point queries of the bots.
    engine::Transform* GetRandomSpawnPointAsNavigationTarget() const;
    // The same, drawn from a sequence of the caller's own.
    engine::Transform* GetRandomSpawnPointAsNavigationTarget(engine::RandomStream& random) const;
    engine::Transform* GetRandomSpawnPointIsBackwardFrom(engine::Transform& from) const;
    engine::Transform* GetRandomSpawnPointIsBackwardFromOfTeam(engine::Transform& from,
                                                               Enums::Team team) const;

    // The countdown's handler; at 0 it decides a flag-capture match by the flag score.
    void OnTimeLeftChanged(std::uint32_t timeLeft);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // The point lies behind `from`: its offset has a negative dot product with from's forward direction.
    static bool IsBehind(const engine::Transform& from, const engine::Transform& point);
    // A uniformly random entry; null for an empty list.
    static engine::Transform* PickRandom(const std::vector<engine::Transform*>& points);
    static engine::Transform* PickRandom(const std::vector<engine::Transform*>& points,
                                         engine::RandomStream& random);
    static bool IsOnline();
    static bool IsMasterClient();

    Data::InBattlePlayer* FindPlayer(int id);
    void SpawnMainPlayer(int pointIndex);
    void SpawnMainPlayerOffline(int pointIndex);
    void SpawnMainPlayerOnline(int pointIndex);
    // Online on a client that is not the master: spawns once the master gave this client its team.
    void SpawnMainPlayerWhenTeamKnown(int pointIndex);
    // A bot for the roster slot: a local object offline, a networked one in a room.
    void SpawnAiPlayerOffline(int pointIndex, Data::InBattlePlayer& slot);
    void SpawnAiPlayerOnline(int pointIndex, Data::InBattlePlayer& slot);
    // Instantiates the template (through the service when online), parents it under charactersRoot,
    // sets the hub's id and team, names it and installs the slot's loadout; the slot keeps no grenades
    // for later spawns. Null when the template could not be made.
    engine::GameObject* SpawnCharacter(const std::string& templatePath, int pointIndex,
                                       Data::InBattlePlayer& slot, Enums::Team team, bool isBot, bool online);
    void SpawnBots();
    void ReSpawn(int id, Enums::Team team);
    void RotatePlayerToCloserEnemy(engine::GameObject& player, Enums::Team team);
    void CheckInternet();
    int NextPointIndex(int index) const;

    std::vector<Data::InBattlePlayer> _players;
    int _charactersCount = 16;
    int _currentPointIndex = 0;
    std::string _aiCharacterPrefab;
    bool _spawningLocked = false;
    engine::rx::Disposable _spawningDisposable;
    engine::rx::Disposable _closeRoomDisposable;
    engine::rx::Disposable _checkInternetDisposable;
    engine::rx::Disposable _spawnMainPlayerInNetworkDisposable;
    engine::rx::Disposable _rotatePlayerToCloserEnemyDisposable;
    int _maxPointCount = 0;
    int _teamHalf = 0;
    std::unique_ptr<RoomTimerManager> _roomTimer;
};

}  // namespace Script::Managers
