#include "game/battle/flow/ActiveCharactersManager.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/character/CharacterDependencies.h"

namespace Script::Managers {

engine::Ref<ActiveCharactersManager> ActiveCharactersManager::instance;

bool ActiveCharactersManager::AddCharacter(Characters::CharacterDependencies& character) {
    const auto [entry, added] = _characters.emplace(character.hashCode, engine::Ref(character));
    if (!added) {
        engine::Log::Error("[ActiveCharactersManager] AddCharacter(), {0} is already registered.",
                           character.GetGameObject().Name());
    }
    return true;
}

void ActiveCharactersManager::RemoveCharacter(Characters::CharacterDependencies& character) {
    _characters.erase(character.hashCode);
}

bool ActiveCharactersManager::IsActive(int characterHashCode) const {
    return _characters.contains(characterHashCode);
}

// UNBUILT-SKELETON: the roster work replaces the members below.
void ActiveCharactersManager::ReinitHealthBars() {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::ReinitHealthBars");
}

engine::Transform* ActiveCharactersManager::GetCloserTransform(engine::Vector3,
                                                               const engine::Transform*) const {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::GetCloserTransform");
}

engine::Transform* ActiveCharactersManager::GetCloserTransformOfEnemyTeam(engine::Vector3,
                                                                          const engine::Transform*,
                                                                          Enums::Team) const {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::GetCloserTransformOfEnemyTeam");
}

engine::Transform* ActiveCharactersManager::GetRandomTransformOfEnemyTeam(engine::Vector3,
                                                                          const engine::Transform*,
                                                                          Enums::Team, int, bool&) const {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::GetRandomTransformOfEnemyTeam");
}

engine::Transform* ActiveCharactersManager::GetCloserTransformWithFlag(engine::Vector3,
                                                                       const engine::Transform*,
                                                                       Enums::Team) const {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::GetCloserTransformWithFlag");
}

engine::Transform* ActiveCharactersManager::GetRandomTransformOfEnemyTeam(const engine::Transform*,
                                                                          Enums::Team) const {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::GetRandomTransformOfEnemyTeam");
}

bool ActiveCharactersManager::IsNoMoreEnemies() const {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::IsNoMoreEnemies");
}

void ActiveCharactersManager::OnMatchEnd() {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::OnMatchEnd");
}

void ActiveCharactersManager::OnPlayerInstalled(Enums::Team) {
    throw std::logic_error("UNBUILT-SKELETON ActiveCharactersManager::OnPlayerInstalled");
}

void ActiveCharactersManager::Awake() {
    instance = this;
}

void ActiveCharactersManager::OnDestroy() {
    _characters.clear();
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Managers
