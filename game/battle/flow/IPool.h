#pragma once

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Script::Pools {

// A scene pool of reusable objects. Every getter answers null when no free instance is left and the
// pool may create no more; callers skip the object then.
class IPool {
  public:
    virtual ~IPool() = default;

    virtual int MaxInstances() const = 0;
    virtual void SetMaxInstances(int value) = 0;
    virtual int SpawnedInstances() const = 0;
    virtual void SetSpawnedInstances(int value) = 0;
    virtual void HideToPool(engine::GameObject& obj) = 0;
    virtual engine::Transform* GetAndActive() = 0;
    virtual engine::Transform* GetAndActive(engine::Vector3 position) = 0;
    virtual engine::Transform* GetAndActive(engine::Vector3 position, engine::Quaternion rotation) = 0;
    virtual engine::Transform* Get() = 0;
};

}  // namespace Script::Pools
