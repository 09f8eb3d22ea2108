#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RandomStream.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/rx/Disposable.h"

namespace engine {
class KinematicBody;
}

namespace Script::Managers {

// An animal that runs about the map: it walks a navigation path from where it stands to a random common
// spawn point, then picks the next one. Without a path (none found, or no spawner) it stands still and
// asks again every frame. Its picks come from a random sequence of its own, seeded from the game's seed:
// scenery never moves the game's shared sequence, which a seeded battle's bots draw from, and the same
// seed still runs the animal the same way.
class RunningObject : public engine::Component {
  public:
    static constexpr float ArriveDistanceSquared = 1.f;
    static constexpr float TurnRate = 5.f;
    // Mixed into the game's seed, so that the animal's sequence is not a copy of the shared one.
    static constexpr std::uint32_t SequenceSalt = 0x9e3779b9u;

    // Editor-set.
    float moveSpeed = 1.f;
    engine::Ref<engine::KinematicBody> rigidbody;

    const engine::NavMeshPath& Path() const { return _path; }
    int WayPointIndex() const { return _wayPointIndex; }

    void Start() override;

  private:
    void ChoosePath();
    void Move();

    engine::RandomStream _random{0};
    engine::NavMeshPath _path;
    std::uint8_t _wayPointIndex = 0;
    engine::rx::Disposable _moveDisposable;
    int _walkableNavigationArea = 0;
};

}  // namespace Script::Managers
