#include "game/battle/flow/MapLocalSpawner.h"

#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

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
    return PickRandom(spawnPoint);
}

engine::Transform* MapLocalSpawner::GetRandomSpawnPointIsBackwardFrom(engine::Transform& from) const {
    for (engine::Transform* point : spawnPoint) {
        if (point != nullptr && IsBehind(from, *point)) {
            return point;
        }
    }
    return &from;
}

engine::Transform* MapLocalSpawner::GetRandomSpawnPointIsBackwardFromOfTeam(engine::Transform& from,
                                                                            Enums::Team team) const {
    const std::vector<engine::Transform*>& points = team == Enums::Team::B   ? spawnPointTeamB
                                                    : team == Enums::Team::A ? spawnPointTeamA
                                                                             : spawnPoint;
    std::vector<engine::Transform*> behind;
    for (engine::Transform* point : points) {
        if (point != nullptr && IsBehind(from, *point)) {
            behind.push_back(point);
        }
    }
    return behind.empty() ? PickRandom(points) : PickRandom(behind);
}

bool MapLocalSpawner::IsBehind(const engine::Transform& from, const engine::Transform& point) {
    return engine::Vector3::Dot(point.Position() - from.Position(), from.Forward()) < 0.f;
}

engine::Transform* MapLocalSpawner::PickRandom(const std::vector<engine::Transform*>& points) {
    if (points.empty()) {
        return nullptr;
    }
    return points[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
}

}  // namespace Script::Managers
