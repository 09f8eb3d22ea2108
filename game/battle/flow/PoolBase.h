#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/battle/flow/IPool.h"

namespace engine {
class Template;
}

namespace Script::Pools {

// A pool whose instances are the children of its object. The first child's name is the resource path
// of the template new instances are made from, so a pool must be placed with at least one child.
//
// Invariants:
// - An instance is either handed out or in `_freeInstances`, never in the list twice: handing back an
//   instance that is already free is ignored, so no two callers ever share one instance.
// - `SpawnedInstances` counts every instance the pool made or found; it never shrinks (nothing destroys
//   instances).
class PoolBase : public engine::Component, public IPool {
  public:
    int MaxInstances() const override { return _maxInstances; }
    void SetMaxInstances(int value) override { _maxInstances = value; }
    int SpawnedInstances() const override { return _spawnedInstances; }
    void SetSpawnedInstances(int value) override { _spawnedInstances = value; }
    bool IsInstancesLimitReached() const { return _spawnedInstances >= _maxInstances; }

    void HideToPool(engine::GameObject& obj) override;
    engine::Transform* GetAndActive() override;
    engine::Transform* GetAndActive(engine::Vector3 position) override;
    engine::Transform* GetAndActive(engine::Vector3 position, engine::Quaternion rotation) override;
    engine::Transform* Get() override;
    engine::Transform* Get(engine::Vector3 position);
    engine::Transform* Get(engine::Vector3 position, engine::Quaternion rotation);

    // The free instances, oldest first.
    std::size_t FreeCount() const { return _freeInstances.size(); }
    const std::string& CacheName() const { return _cacheName; }

    void Awake() override;

  private:
    // The placement a getter asks for: none keeps the template's own, a position alone means identity
    // rotation.
    struct Placement {
        std::optional<engine::Vector3> position;
        std::optional<engine::Quaternion> rotation;
    };

    engine::Transform* Take(const Placement& placement);
    engine::Transform* Activated(engine::Transform* instance);

    int _maxInstances = 2147483647;
    int _spawnedInstances = 0;
    std::vector<engine::Ref<engine::GameObject>> _freeInstances;
    std::string _cacheName;
    const engine::Template* _cache = nullptr;
};

}  // namespace Script::Pools
