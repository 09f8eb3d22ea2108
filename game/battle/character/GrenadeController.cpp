/*
 * Moves a thrown grenade along a fixed arc and turns its end into a pooled explosion.
 * LaunchGrenade builds the waypoints from the throw and subscribes Fly to every frame; Fly eases
 * towards the current waypoint until the height limit or the last waypoint ends the flight, and
 * OnCollisionEnter can end it sooner. Each ending goes through Explosion, which passes on the
 * owner stored at launch. Awake must have run before a launch, as it sets the transform.
 */
#include "game/battle/character/GrenadeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/ExplosionController.h"
#include "game/battle/flow/GrenadePool.h"

namespace Script::Weapons {

namespace {

// (share of the range ahead, height) of each waypoint.
struct Waypoint {
    float k;
    float h;
};
constexpr Waypoint Waypoints[] = {{0.3f, 1.33f}, {0.6f, 2.6f}, {0.8f, 1.33f}, {1.f, -1.f}, {2.f, -5.f}};

}  // namespace

void GrenadeController::Awake() {
    transform = &GetTransform();
}

void GrenadeController::LaunchGrenade(engine::Vector3 startPoint, engine::Vector3 dir, float range,
                                      int ignoreObject, bool mainPlayer, Enums::Team team, int ownerViewId,
                                      bool isOfflineAndMainPlayer) {
    transform->SetPosition(startPoint);
    _ignoreObject = ignoreObject;
    _lowerLimitY = startPoint.y - LowerLimitOffset;
    direction = dir;
    _mainPlayer = mainPlayer;
    _team = team;
    _ownerViewId = ownerViewId;
    _isOfflineAndMainPlayer = isOfflineAndMainPlayer;

    _points.clear();
    for (const Waypoint& w : Waypoints) {
        // With a range of 10 and a unit direction, the first point lies 3 units ahead and 1.33 up,
        // the third 8 ahead at the same height.
        _points.push_back(startPoint + dir * (range * w.k) + engine::Vector3::Up() * w.h);
    }
    _currentIndex = 0;
    _currentPosition = startPoint;
    _flying = true;

    // A second subscription left running would move the grenade twice per frame.
    _moveDisposable.Dispose();
    const engine::Ref<GrenadeController> self(this);
    _moveDisposable = engine::rx::EveryUpdate()
                          .Subscribe([self] {
                              if (self) {
                                  self->Fly();
                              }
                          })
                          .AddTo(*this);
}

void GrenadeController::Fly() {
    if (!_flying) {
        return;
    }
    const engine::Vector3 target = _points[static_cast<std::size_t>(_currentIndex)];
    // A frame of 0.02 s covers 0.08 of the remaining way; the clamp stops a frame longer than 0.25
    // s from overshooting the waypoint.
    const float t = engine::Mathf::Clamp01(engine::Time::DeltaTime() * FlightSpeed);
    // The path is kept in _currentPosition and never read back from the transform, so the next
    // frame overwrites any outside push.
    _currentPosition = _currentPosition + (target - _currentPosition) * t;
    transform->SetPosition(_currentPosition);
    if (_currentPosition.y < _lowerLimitY) {
        Explosion({_currentPosition.x, _lowerLimitY, _currentPosition.z});
        return;
    }
    if ((target - _currentPosition).SqrMagnitude() <= WaypointReachedSqr) {
        ++_currentIndex;
    }
    // Ending here also keeps the index in range: Explosion clears _flying, so Fly never reads past
    // the last point.
    if (_currentIndex > LastIndex) {
        Explosion({_currentPosition.x, _lowerLimitY, _currentPosition.z});
    }
}

void GrenadeController::Explosion(engine::Vector3 explosionPoint) {
    if (!_flying) {
        return;
    }
    // Cleared before the calls below, so a contact arriving during them cannot explode the grenade
    // again.
    _flying = false;
    _moveDisposable.Dispose();
    if (ExplosionController* explosion = ExplosionController::StartAt(
            explosionPoint + engine::Vector3::Up(), _ownerViewId, _isOfflineAndMainPlayer)) {
        explosion->PlayExplosionSound();
    }
    if (Pools::GrenadePool* pool = Pools::GrenadePool::instance.Get()) {
        pool->HideToPool(GetGameObject());
    }
}

void GrenadeController::OnDisable() {
    _moveDisposable.Dispose();
}

void GrenadeController::OnCollisionEnter(const engine::Collision& collision) {
    if (!_flying || collision.gameObject == nullptr || collision.gameObject->InstanceId() == _ignoreObject) {
        return;
    }
    // Steps back by the throw direction, so the blast starts on the near side of what was hit.
    Explosion(_currentPosition - direction);
}

}  // namespace Script::Weapons
