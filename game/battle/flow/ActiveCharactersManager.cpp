#include "game/battle/flow/ActiveCharactersManager.h"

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
