#include "game/battle/flow/MapLocalSpawner.h"

#include <stdexcept>

namespace Script::Managers {

// UNBUILT-SKELETON: the roster work replaces this file.
void MapLocalSpawner::Awake() {
    instance = this;
}

void MapLocalSpawner::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

Enums::Team MapLocalSpawner::GetBotTeam(bool) const {
    throw std::logic_error("UNBUILT-SKELETON MapLocalSpawner::GetBotTeam");
}

engine::Vector3 MapLocalSpawner::GetPositionOfSpawnPoint(int, Enums::Team) const {
    throw std::logic_error("UNBUILT-SKELETON MapLocalSpawner::GetPositionOfSpawnPoint");
}

engine::Task<> MapLocalSpawner::TryReSpawnCharacter(int, Enums::Team) {
    throw std::logic_error("UNBUILT-SKELETON MapLocalSpawner::TryReSpawnCharacter");
}

void MapLocalSpawner::DisablePlayer(int) {
    throw std::logic_error("UNBUILT-SKELETON MapLocalSpawner::DisablePlayer");
}

void MapLocalSpawner::DisablePlayerExcept(Enums::Team, const std::vector<int>&) {
    throw std::logic_error("UNBUILT-SKELETON MapLocalSpawner::DisablePlayerExcept");
}

engine::Transform* MapLocalSpawner::GetRandomSpawnPointAsNavigationTarget() const {
    throw std::logic_error("UNBUILT-SKELETON MapLocalSpawner::GetRandomSpawnPointAsNavigationTarget");
}

engine::Transform* MapLocalSpawner::GetRandomSpawnPointIsBackwardFrom(engine::Transform&) const {
    throw std::logic_error("UNBUILT-SKELETON MapLocalSpawner::GetRandomSpawnPointIsBackwardFrom");
}

engine::Transform* MapLocalSpawner::GetRandomSpawnPointIsBackwardFromOfTeam(engine::Transform&,
                                                                            Enums::Team) const {
    throw std::logic_error("UNBUILT-SKELETON MapLocalSpawner::GetRandomSpawnPointIsBackwardFromOfTeam");
}

}  // namespace Script::Managers
