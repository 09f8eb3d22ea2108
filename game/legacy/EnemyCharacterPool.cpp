/*
 * Hands out active enemies and records each in the scene's registry on the way. The three getters
 * differ only in the placement they pass on: each checks for exhaustion, lets the plain pool
 * activate an instance and sends it through Registered.
 */
#include "game/legacy/EnemyCharacterPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/legacy/ActiveEnemiesManager.h"

namespace Script::Pools {

engine::Transform* EnemyCharacterPool::GetAndActive() {
    // Exhausted means no free instance and no room for a new one; either alone still lets the pool
    // serve the call. Callers must expect null.
    if (IsExhausted()) {
        return nullptr;
    }
    return Registered(PoolBase::GetAndActive());
}

engine::Transform* EnemyCharacterPool::GetAndActive(engine::Vector3 position) {
    if (IsExhausted()) {
        return nullptr;
    }
    return Registered(PoolBase::GetAndActive(position));
}

engine::Transform* EnemyCharacterPool::GetAndActive(engine::Vector3 position, engine::Quaternion rotation) {
    if (IsExhausted()) {
        return nullptr;
    }
    return Registered(PoolBase::GetAndActive(position, rotation));
}

engine::Transform* EnemyCharacterPool::Registered(engine::Transform* enemy) {
    // The plain pool's own answer may be null as well, and the lines below dereference it.
    if (enemy == nullptr) {
        return nullptr;
    }
    Managers::ActiveEnemiesManager* registry = Managers::ActiveEnemiesManager::instance.Get();
    if (registry == nullptr) {
        // The enemy is still handed out: only the registry, which nothing reads, misses it.
        engine::Log::Error(
            "[EnemyCharacterPool] ActiveEnemiesManager instance is null; {0} is not registered.",
            enemy->GetGameObject().Name());
        return enemy;
    }
    registry->Add(Managers::ActiveEnemiesManager::HashOf(*enemy),
                  engine::Ref<engine::GameObject>(enemy->GetGameObject()));
    return enemy;
}

}  // namespace Script::Pools
