#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/rx/Disposable.h"

namespace engine {
class KinematicBody;
}

namespace Script::Managers {

// An animal that runs about the map: it walks a navigation path from where it stands to a random common
// spawn point, then picks the next one. Without a path (none found, or no spawner) it stands still and
// asks again every frame.
class RunningObject : public engine::Component {
  public:
    static constexpr float ArriveDistanceSquared = 1.f;
    static constexpr float TurnRate = 5.f;

    // Editor-set.
    float moveSpeed = 1.f;
    engine::Ref<engine::KinematicBody> rigidbody;

    const engine::NavMeshPath& Path() const { return _path; }
    int WayPointIndex() const { return _wayPointIndex; }

    void Start() override;

  private:
    void ChoosePath();
    void Move();

    engine::NavMeshPath _path;
    std::uint8_t _wayPointIndex = 0;
    engine::rx::Disposable _moveDisposable;
    int _walkableNavigationArea = 0;
};

}  // namespace Script::Managers
