#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/realtime/RealtimeCallbacks.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Enums.h"

namespace engine {
class Transform;
}

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Managers {

// The battle map's registry of living characters, keyed by each hub's hashCode. Characters enter when
// they become active and leave when they die or are disabled (CharacterActivity).
//
// It answers the target queries of bots and of the spawner, referees the modes without respawn, and on
// the room's master gives joining players their team and hands bots' slots over to joining humans.
//
// The master role is asked of the room service each time it matters: when the master leaves, the new
// master takes over the orphaned bots (the service gives it their control), places the remaining
// joiners in teams and hands slots over from then on.
class ActiveCharactersManager : public engine::Component, public engine::realtime::RealtimeCallbacks {
  public:
    // The scene's registry while it lives (null otherwise).
    static engine::Ref<ActiveCharactersManager> instance;

    static constexpr double TeamLoopPeriodSeconds = 0.5;
    static constexpr int TeamLoopTicks = 50;

    // End the match when one side is left.
    bool battleEndOnLastCharacter = true;

    // The key must not be present; answers true.
    bool AddCharacter(Characters::CharacterDependencies& character);
    // Removing a character that was never added (or already removed) does nothing.
    void RemoveCharacter(Characters::CharacterDependencies& character);
    bool IsActive(int characterHashCode) const;
    int Count() const { return static_cast<int>(_characters.size()); }
    // Every registered character recolours its health bar (a joining client learned its team).
    void ReinitHealthBars();

    // Queries; each excludes the asking character's own transform. "Nearest" is by horizontal distance;
    // an enemy is a registered character of another team (so none in modes without teams).
    engine::Transform* GetCloserTransform(engine::Vector3 fromPoint,
                                          const engine::Transform* characterTransform) const;
    engine::Transform* GetCloserTransformOfEnemyTeam(engine::Vector3 fromPoint,
                                                     const engine::Transform* characterTransform,
                                                     Enums::Team characterTeam) const;
    // A random enemy whose squared 3D distance from fromPoint is below sqrRange.
    engine::Transform* GetRandomTransformOfEnemyTeam(engine::Vector3 fromPoint,
                                                     const engine::Transform* characterTransform,
                                                     Enums::Team characterTeam, int sqrRange,
                                                     bool& success) const;
    engine::Transform* GetCloserTransformWithFlag(engine::Vector3 fromPoint,
                                                  const engine::Transform* characterTransform,
                                                  Enums::Team characterTeam) const;
    // A random enemy at any distance.
    engine::Transform* GetRandomTransformOfEnemyTeam(const engine::Transform* characterTransform,
                                                     Enums::Team characterTeam) const;

    bool IsNoMoreEnemies() const;
    // Decides the match once: a win while the local player's own soldier is still registered.
    void OnMatchEnd();
    // Offline: back to the hangar; online: leave the room and disconnect.
    void LoadHangar();
    // Outside a room: the hangar at once; in a room: leave it and disconnect.
    static void LeaveBattle();
    // The appearance installer of another client's character copy installed it (master only acts).
    // Each human of `team` takes over one bot slot once, however often its soldier is installed again.
    void OnPlayerInstalled(Enums::Team team);
    // Ticks the team loop ran (it stops after TeamLoopTicks).
    int TeamLoopTicksRun() const { return _teamLoopTicks; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnPlayerEnteredRoom(const engine::realtime::Player& newPlayer) override;
    void OnPlayerLeftRoom(const engine::realtime::Player& otherPlayer) override;
    void OnMasterClientSwitched(const engine::realtime::Player& newMasterClient) override;

  private:
    // The registered characters' transforms, without `characterTransform`, that `accept` keeps.
    std::vector<engine::Transform*> Transforms(
        const engine::Transform* characterTransform,
        const std::function<bool(const Characters::CharacterDependencies&)>& accept) const;
    // A uniformly random entry; null for an empty list.
    static engine::Transform* PickRandom(const std::vector<engine::Transform*>& transforms);

    static bool IsMasterHere();
    bool IsMainPlayer(const Characters::CharacterDependencies& character) const;
    void TeamLoopTick();
    void DetectOnlyPlayerSpawned();

    std::map<int, engine::Ref<Characters::CharacterDependencies>> _characters;
    engine::rx::Disposable _detectOnlyPlayerSpawnedDisposable;
    engine::rx::Disposable _teamSelectorDisposable;
    bool _matchEnded = false;
    int _teamLoopTicks = 0;
    int _onlyPlayerWarnings = 0;
    // Actor numbers of the joiners that were already given a bot's slot.
    std::set<int> _replacedFor;
};

}  // namespace Script::Managers
