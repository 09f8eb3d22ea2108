/*
 * Hands out pooled instances from a queue and makes new ones from a template once the queue is
 * empty. Awake fills the queue from the children, the getters all go through Take, and HideToPool
 * appends an instance that is no longer needed. Callers must expect null when the limit is reached
 * or no instance can be made.
 */
#include "game/battle/flow/PoolBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

namespace Script::Pools {

void PoolBase::Awake() {
    engine::Transform& own = GetTransform();
    const int childCount = own.ChildCount();
    if (childCount == 0) {
        engine::Log::Error("[PoolBase] {0} has no child to take the template name from.", Name());
        return;
    }
    for (int i = 0; i < childCount; ++i) {
        _freeInstances.emplace_back(own.GetChild(i)->GetGameObject());
    }
    _cacheName = own.GetChild(0)->GetGameObject().Name();
    // Placed children count towards the limit: with 3 children and a limit of 50, 47 more can be
    // made.
    _spawnedInstances = childCount;
}

void PoolBase::HideToPool(engine::GameObject& obj) {
    const bool alreadyFree =
        std::any_of(_freeInstances.begin(), _freeInstances.end(),
                    [&obj](const engine::Ref<engine::GameObject>& free) { return free == &obj; });
    if (alreadyFree) {
        // A second hand-back would put the instance in the list twice, and two later callers would
        // then drive the same object.
        return;
    }
    // Listed before it is deactivated, so a hand-back made during the deactivation already finds
    // it and returns early.
    _freeInstances.emplace_back(obj);
    obj.SetActive(false);
}

engine::Transform* PoolBase::Get() {
    return Take({});
}

engine::Transform* PoolBase::Get(engine::Vector3 position) {
    return Take({position, engine::Quaternion::Identity()});
}

engine::Transform* PoolBase::Get(engine::Vector3 position, engine::Quaternion rotation) {
    return Take({position, rotation});
}

engine::Transform* PoolBase::GetAndActive() {
    return Activated(Get());
}

engine::Transform* PoolBase::GetAndActive(engine::Vector3 position) {
    return Activated(Get(position));
}

engine::Transform* PoolBase::GetAndActive(engine::Vector3 position, engine::Quaternion rotation) {
    return Activated(Get(position, rotation));
}

// Takes from the front while hand-backs go to the back, so the instance that has been free longest
// is reused first.
engine::Transform* PoolBase::Take(const Placement& placement) {
    // Instances destroyed by something else (a scene unload in progress) are dropped on the way.
    while (!_freeInstances.empty()) {
        engine::GameObject* free = _freeInstances.front().Get();
        // Erased before the null test, so destroyed entries leave the list too and the loop is
        // sure to end.
        _freeInstances.erase(_freeInstances.begin());
        if (free == nullptr) {
            continue;
        }
        engine::Transform& transform = free->GetTransform();
        // Without a position, a reused instance stays where its last user left it.
        if (placement.position) {
            transform.SetPosition(*placement.position);
        }
        if (placement.rotation && placement.position) {
            transform.SetRotation(*placement.rotation);
        }
        return &transform;
    }
    if (IsInstancesLimitReached()) {
        return nullptr;
    }
    // Looked up at the first shortage and then kept; a failed lookup leaves this null, so the next
    // call tries again. It only proves that the template exists, as instantiation goes by name.
    if (_cache == nullptr) {
        _cache = engine::Resources::FindTemplate(_cacheName);
    }
    if (_cache == nullptr) {
        engine::Log::Error("[PoolBase] No template \"{0}\" to make a new instance from.", _cacheName);
        return nullptr;
    }
    engine::GameObject* created =
        placement.position ? engine::Objects::Instantiate(
                                 _cacheName, *placement.position,
                                 placement.rotation.value_or(engine::Quaternion::Identity()), &GetTransform())
                           : engine::Objects::Instantiate(_cacheName, &GetTransform());
    if (created == nullptr) {
        return nullptr;
    }
    // Counted only after success, so a failed attempt uses up none of the limit. The new instance
    // enters the free list at its first hand-back.
    ++_spawnedInstances;
    return &created->GetTransform();
}

engine::Transform* PoolBase::Activated(engine::Transform* instance) {
    if (instance != nullptr) {
        instance->GetGameObject().SetActive(true);
    }
    return instance;
}

}  // namespace Script::Pools
