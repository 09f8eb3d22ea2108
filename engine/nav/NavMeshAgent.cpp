/*
 * Follows a path corner by corner, spending a walking distance each frame. SetDestination finds a
 * path and hands it to SetPath, which picks the first corner to walk to; Update then drives Walk,
 * and Arrive ends the trip. These share the path, _corner and _position: while _hasPath is true
 * the path has at least one corner and _corner is a valid index into it, which the unchecked
 * lookups rely on.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "engine/core/CostProfiler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// How far from the mesh an agent or a point may be and still count as on it.
constexpr float OnMeshDistance = 1.f;

}  // namespace

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!IsActiveAndEnabled()) {
        Log::Error("[NavMeshAgent] SetDestination on {0}: the agent is not active and enabled.", Name());
        return false;
    }
    if (updatePosition) {
        _position = GetTransform().Position();
    }
    // Stored before the search and untouched by ResetPath, so Destination still answers with this
    // target when the search fails. On success SetPath replaces it with the path's last corner.
    _requested = target;
    NavMeshPath path;
    if (!NavMesh::CalculatePath(_position, target, areaMask, path)) {
        ResetPath();
        return false;
    }
    _onNavMesh = true;
    return SetPath(path);
}

Vector3 NavMeshAgent::Destination() const {
    if (_hasPath) {
        return _path.Corners().back();
    }
    return _requested;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (path.Status() == NavMeshPathStatus::PathInvalid || path.CornerCount() == 0) {
        ResetPath();
        return false;
    }
    _path = path;
    _requested = path.Corners().back();
    _hasPath = true;
    // The first corner is where the path starts, normally the agent itself.
    _corner = path.CornerCount() > 1 ? 1 : 0;
    // An agent already close enough arrives here, without waiting for the next Update.
    if (RemainingDistance() <= stoppingDistance) {
        Arrive();
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    _path.ClearCorners();
    _hasPath = false;
    _corner = 0;
    _velocity = Vector3::Zero();
}

float NavMeshAgent::RemainingDistance() const {
    if (!_hasPath) {
        return 0.f;
    }
    const auto& corners = _path.Corners();
    // Adds the straight line to the current corner and the legs after it: from (0, 0, 0) with (3,
    // 0, 0) and (3, 0, 4) still ahead, the result is 3 + 4 = 7.
    float distance = 0.f;
    Vector3 from = _position;
    for (std::size_t i = static_cast<std::size_t>(_corner); i < corners.size(); ++i) {
        distance += Vector3::Distance(from, corners[i]);
        from = corners[i];
    }
    return distance;
}

Vector3 NavMeshAgent::SteeringTarget() const {
    return _hasPath ? _path.Corners()[static_cast<std::size_t>(_corner)] : _position;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    _isStopped = stopped;
    if (stopped) {
        _velocity = Vector3::Zero();
    }
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavMeshHit hit;
    // Sampled before anything changes, so a failed warp keeps the old path and position.
    if (!NavMesh::SamplePosition(position, hit, OnMeshDistance, areaMask)) {
        Log::Warning("[NavMeshAgent] Warp of {0}: no navigation mesh near the point.", Name());
        return false;
    }
    ResetPath();
    _position = hit.position;
    _requested = hit.position;
    _onNavMesh = true;
    // Written whatever updatePosition says. With it on, the next Update would otherwise read the
    // old place back into _position.
    GetTransform().SetPosition(hit.position);
    return true;
}

void NavMeshAgent::OnEnable() {
    _position = GetTransform().Position();
    _requested = _position;
    NavMeshHit hit;
    _onNavMesh = NavMesh::SamplePosition(_position, hit, OnMeshDistance, areaMask);
}

void NavMeshAgent::OnDisable() {
    // An agent switched off forgets where it was going, as a dead soldier sinking must not walk on.
    ResetPath();
    _onNavMesh = false;
}

void NavMeshAgent::Update() {
    const CostProfiler::Scope cost(CostSection::Navigation);
    if (updatePosition) {
        _position = GetTransform().Position();
    }
    if (!_hasPath || _isStopped) {
        _velocity = Vector3::Zero();
        return;
    }
    Walk(Time::DeltaTime());
}

void NavMeshAgent::Walk(float seconds) {
    const Vector3 start = _position;
    const auto& corners = _path.Corners();
    float budget = speed * seconds;
    // One frame may pass several corners: with a budget of 1 and the corner 0.4 away, the agent
    // reaches it and spends the other 0.6 on the next leg.
    while (budget > 0.f) {
        if (RemainingDistance() <= stoppingDistance) {
            break;
        }
        const Vector3 corner = corners[static_cast<std::size_t>(_corner)];
        const bool last = _corner + 1 == _path.CornerCount();
        // The last leg ends where the stopping distance begins.
        const float leg = Vector3::Distance(_position, corner) - (last ? stoppingDistance : 0.f);
        if (leg > budget) {
            _position = Vector3::MoveTowards(_position, corner, budget);
            budget = 0.f;
            break;
        }
        _position = Vector3::MoveTowards(_position, corner, std::max(leg, 0.f));
        budget -= std::max(leg, 0.f);
        if (last) {
            break;
        }
        ++_corner;
    }

    // Measured from the distance really covered, so a frame that ends at the destination gives
    // less than speed. A zero frame time must not be divided by.
    _velocity = seconds > 0.f ? (_position - start) / seconds : Vector3::Zero();
    Transform& transform = GetTransform();
    if (updatePosition) {
        transform.SetPosition(_position);
    }
    // Height is left out so the agent stays upright on slopes; a nearly zero direction gives
    // nothing to turn toward.
    const Vector3 flat{_velocity.x, 0.f, _velocity.z};
    if (updateRotation && flat.SqrMagnitude() > 1e-6f) {
        transform.SetRotation(Quaternion::RotateTowards(transform.Rotation(), Quaternion::LookRotation(flat),
                                                        angularSpeed * seconds));
    }
    // Comes after the turn, which still needs the velocity that Arrive clears.
    if (RemainingDistance() <= stoppingDistance) {
        Arrive();
    }
}

void NavMeshAgent::Arrive() {
    // Arrived: the path stays (the destination and status still answer) but the last corner is the one
    // walked to, so the agent stands still.
    _corner = _path.CornerCount() - 1;
    _velocity = Vector3::Zero();
}

}  // namespace engine
