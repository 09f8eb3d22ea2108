#include "game/battle/flow/ActiveCharactersManager.h"

#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/foundation/MathematicsExtensions.h"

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

namespace {

using Characters::CharacterDependencies;

bool IsEnemy(const CharacterDependencies& character, Enums::Team characterTeam) {
    return character.team != characterTeam;
}

}  // namespace

void ActiveCharactersManager::ReinitHealthBars() {
    for (const auto& [key, character] : _characters) {
        if (character && character->characterHealth) {
            character->characterHealth->SetHpBarColor();
        }
    }
}

std::vector<engine::Transform*> ActiveCharactersManager::Transforms(
    const engine::Transform* characterTransform,
    const std::function<bool(const Characters::CharacterDependencies&)>& accept) const {
    std::vector<engine::Transform*> found;
    for (const auto& [key, character] : _characters) {
        if (!character || character->transform == nullptr || character->transform == characterTransform) {
            continue;
        }
        if (accept(*character)) {
            found.push_back(character->transform);
        }
    }
    return found;
}

engine::Transform* ActiveCharactersManager::GetCloserTransform(
    engine::Vector3 fromPoint, const engine::Transform* characterTransform) const {
    const auto all = Transforms(characterTransform, [](const CharacterDependencies&) { return true; });
    return Utils::MathematicsExtensions::GetCloser(all, fromPoint);
}

engine::Transform* ActiveCharactersManager::GetCloserTransformOfEnemyTeam(
    engine::Vector3 fromPoint, const engine::Transform* characterTransform, Enums::Team characterTeam) const {
    const auto enemies =
        Transforms(characterTransform, [characterTeam](const CharacterDependencies& character) {
            return IsEnemy(character, characterTeam);
        });
    return Utils::MathematicsExtensions::GetCloser(enemies, fromPoint);
}

engine::Transform* ActiveCharactersManager::GetRandomTransformOfEnemyTeam(
    engine::Vector3 fromPoint, const engine::Transform* characterTransform, Enums::Team characterTeam,
    int sqrRange, bool& success) const {
    const auto inRange = Transforms(characterTransform, [&](const CharacterDependencies& character) {
        return IsEnemy(character, characterTeam) &&
               Utils::MathematicsExtensions::DistanceSqr(character.transform->Position(), fromPoint) <
                   static_cast<float>(sqrRange);
    });
    engine::Transform* chosen = PickRandom(inRange);
    success = chosen != nullptr;
    return chosen;
}

engine::Transform* ActiveCharactersManager::GetCloserTransformWithFlag(
    engine::Vector3 fromPoint, const engine::Transform* characterTransform, Enums::Team characterTeam) const {
    const auto carriers =
        Transforms(characterTransform, [characterTeam](const CharacterDependencies& character) {
            return IsEnemy(character, characterTeam) && character.characterFlag &&
                   character.characterFlag->Picked();
        });
    if (engine::Transform* carrier = Utils::MathematicsExtensions::GetCloser(carriers, fromPoint)) {
        return carrier;
    }
    return GetCloserTransformOfEnemyTeam(fromPoint, characterTransform, characterTeam);
}

engine::Transform* ActiveCharactersManager::GetRandomTransformOfEnemyTeam(
    const engine::Transform* characterTransform, Enums::Team characterTeam) const {
    return PickRandom(Transforms(characterTransform, [characterTeam](const CharacterDependencies& character) {
        return IsEnemy(character, characterTeam);
    }));
}

engine::Transform* ActiveCharactersManager::PickRandom(const std::vector<engine::Transform*>& transforms) {
    if (transforms.empty()) {
        return nullptr;
    }
    return transforms[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(transforms.size())))];
}

// UNBUILT-SKELETON: the roster work replaces the members below.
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
