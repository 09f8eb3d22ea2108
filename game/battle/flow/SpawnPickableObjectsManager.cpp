/*
 * Scatters pick-ups over a set of points by drawing from _pointsSampler, a shrinking copy of
 * points. Start fills the copy and places the first batch; SpawnOneMore refills it once it is
 * empty and places one more. Outside a room the pick-up comes from a local pool, while in a room
 * the master client alone instantiates it.
 */
#include "game/battle/flow/SpawnPickableObjectsManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/realtime/RealtimeClient.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/PickablePoolSelector.h"
#include "game/battle/flow/PoolBase.h"

namespace Script::Managers {

void SpawnPickableObjectsManager::Awake() {
    Instances.emplace_back(*this);
}

void SpawnPickableObjectsManager::OnDestroy() {
    // One spawner going means the scene is being unloaded.
    Instances.clear();
}

void SpawnPickableObjectsManager::Start() {
    // Capping at the number of points keeps the first batch to one draw per point: 5 wanted on 3
    // points gives 3.
    maxCount = std::min(maxCount, static_cast<int>(points.size()));
    if (Pools::PickablePoolSelector::GetPool(type) == nullptr) {
        return;
    }
    _pointsSampler = points;
    for (int i = 0; i < maxCount; ++i) {
        SpawnAtRandomPoint();
    }
}

void SpawnPickableObjectsManager::SpawnOneMore(Enums::PickableObjects obj) {
    if (obj != type || points.empty()) {
        return;
    }
    if (_pointsSampler.empty()) {
        _pointsSampler = points;
    }
    SpawnAtRandomPoint();
}

// Appends to what points already holds, so a second call lists the same children again.
void SpawnPickableObjectsManager::CollectChild() {
    engine::Transform& own = GetTransform();
    for (int i = 0; i < own.ChildCount(); ++i) {
        points.push_back(own.GetChild(i));
    }
}

void SpawnPickableObjectsManager::SpawnAtRandomPoint() {
    if (_pointsSampler.empty()) {
        return;
    }
    const int index = engine::Random::Range(0, static_cast<int>(_pointsSampler.size()));
    engine::Transform* point = _pointsSampler[static_cast<std::size_t>(index)];
    // The point leaves the sampler before anything is placed, so it counts as used even when it is
    // null, the pool is exhausted or this client is not the master.
    _pointsSampler.erase(_pointsSampler.begin() + index);
    if (point == nullptr) {
        return;
    }
    if (!GameState::IsInRoom()) {
        Pools::PoolBase* pool = Pools::PickablePoolSelector::GetPool(type);
        if (pool == nullptr) {
            return;
        }
        engine::Transform* pickable = pool->GetAndActive(point->Position());
        if (pickable == nullptr) {
            return;  // the pool is exhausted
        }
        pickable->SetParent(point);
        return;
    }
    engine::realtime::RealtimeClient& client = engine::realtime::RealtimeClient::Instance();
    if (client.IsMasterClient()) {
        client.Instantiate(Pools::PickablePoolSelector::GetPrefabName(type), point->Position(),
                           engine::Quaternion::Identity());
    }
}

}  // namespace Script::Managers
