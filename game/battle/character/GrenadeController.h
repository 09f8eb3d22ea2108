#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Enums.h"

namespace engine {
class Transform;
}

namespace Script::Weapons {

// A thrown grenade from the grenade pool. It flies along five waypoints and explodes when it drops below
// its start height, touches anything but its thrower, or reaches the end of its arc.
//
// Invariant: one launch makes at most one explosion and one hand-back to the pool, however many of the
// three endings meet in one frame.
class GrenadeController : public engine::Component {
  public:
    // How far below the start height the grenade may drop before it explodes.
    static constexpr float LowerLimitOffset = 0.686f;
    // Share of the remaining way to the waypoint covered per second.
    static constexpr float FlightSpeed = 4.f;
    // Within this squared distance a waypoint counts as reached.
    static constexpr float WaypointReachedSqr = 1.65f;
    static constexpr int LastIndex = 4;

    void LaunchGrenade(engine::Vector3 startPoint, engine::Vector3 dir, float range, int ignoreObject,
                       bool mainPlayer, Enums::Team team, int ownerViewId, bool isOfflineAndMainPlayer);
    void Explosion(engine::Vector3 explosionPoint);

    const std::vector<engine::Vector3>& Points() const { return _points; }
    bool IsFlying() const { return _flying; }

    void Awake() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    void Fly();

    std::vector<engine::Vector3> _points;
    engine::Transform* transform = nullptr;
    engine::rx::Disposable _moveDisposable;
    int _ignoreObject = 0;
    float _lowerLimitY = 0.f;
    engine::Vector3 direction;
    bool _mainPlayer = false;
    int _ownerViewId = 0;
    bool _isOfflineAndMainPlayer = false;
    Enums::Team _team = Enums::Team::None;

    int _currentIndex = 0;
    engine::Vector3 _currentPosition;
    // Set by the launch, cleared by the explosion: what keeps one launch to one explosion.
    bool _flying = false;
};

}  // namespace Script::Weapons
