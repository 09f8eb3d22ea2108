/*
 * Walks a kinematic body along a navigation path corner by corner, and asks for a new path when
 * the corners run out. Start prepares the random sequence and the area mask that ChoosePath needs,
 * then subscribes Move to the per-frame stream. Move and ChoosePath share _path and
 * _wayPointIndex: an index at or past the corner count means there is nowhere to go.
 */
#include "game/battle/flow/RunningObject.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/KinematicBody.h"
#include "engine/rx/Streams.h"
#include "game/battle/flow/MapLocalSpawner.h"

namespace Script::Managers {

void RunningObject::Start() {
    rigidbody = GetComponent<engine::KinematicBody>();
    if (!rigidbody) {
        engine::Log::Error("[RunningObject] {0} has no rigid body to move.", Name());
        return;
    }
    _random.Seed(engine::Random::Seed() ^ SequenceSalt);
    const int walkable = engine::NavMesh::GetAreaFromName("Walkable");
    // The path query takes a bit mask, not an index: area 3 becomes 8. A negative index can't be
    // shifted by, so it gives the empty mask 0.
    _walkableNavigationArea = walkable >= 0 ? 1 << walkable : 0;
    ChoosePath();
    _moveDisposable = engine::rx::EveryUpdate()
                          .Subscribe([self = engine::Ref<RunningObject>(this)](std::int64_t) {
                              if (self) {
                                  self->Move();
                              }
                          })
                          .AddTo(*this);
}

void RunningObject::ChoosePath() {
    MapLocalSpawner* spawner = MapLocalSpawner::instance;
    if (spawner == nullptr) {
        engine::Log::Error("[RunningObject] MapLocalSpawner instance is null.");
        return;
    }
    engine::Transform* target = spawner->GetRandomSpawnPointAsNavigationTarget(_random);
    if (target == nullptr) {
        // No common spawn point on this map: nothing to run to, so the animal stands until one exists.
        _path.ClearCorners();
        return;
    }
    if (engine::NavMesh::CalculatePath(GetTransform().Position(), target->Position(), _walkableNavigationArea,
                                       _path)) {
        // Corner 0 is where the path starts, so the first corner to head for is 1.
        _wayPointIndex = 1;
    }
}

void RunningObject::Move() {
    if (!rigidbody) {
        return;
    }
    if (_wayPointIndex >= _path.CornerCount()) {
        ChoosePath();
    }
    // Without a path to a spawn point (no corner beyond the start) the animal waits where it is.
    if (_wayPointIndex >= _path.CornerCount()) {
        rigidbody->SetVelocity({0.f, -moveSpeed, 0.f});
        return;
    }
    engine::Transform& transform = GetTransform();
    const engine::Vector3 goal = _path.Corners()[_wayPointIndex];
    // Height counts in this distance too. On arrival the body keeps its last velocity until the
    // next frame steers it to the following corner.
    if ((goal - transform.Position()).SqrMagnitude() < ArriveDistanceSquared) {
        ++_wayPointIndex;
        return;
    }
    const engine::Vector3 direction = (goal - transform.Position()).Normalized();
    // The direction is normalised with its height included, so a steep leg is slower across the
    // ground: x = 0.6 at moveSpeed 2 gives 1.2.
    rigidbody->SetVelocity({moveSpeed * direction.x, -moveSpeed, moveSpeed * direction.z});
    const engine::Vector3 flat{direction.x, 0.f, direction.z};
    // A goal straight above or below leaves no heading to turn to.
    if (flat.SqrMagnitude() > 0.f) {
        transform.SetRotation(engine::Quaternion::Slerp(transform.Rotation(),
                                                        engine::Quaternion::LookRotation(flat),
                                                        engine::Time::DeltaTime() * TurnRate));
    }
}

}  // namespace Script::Managers
