#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

// Walks its object along a path of the baked navigation mesh: each frame, while enabled, not stopped
// and with a path, it moves `speed` x frame time along the path's corners (turning at most
// `angularSpeed` degrees a second toward the way it walks) and stops within `stoppingDistance` of the
// destination. Paths are found at once, so a path is never pending. With `updatePosition` off the
// agent's own position (`NextPosition`) walks while the object stays where it is; each frame the agent
// otherwise takes the object's position first, so code that moves the object moves the agent.
class NavMeshAgent final : public Component {
  public:
    float speed = 3.5f;
    float angularSpeed = 120.f;  // degrees per second
    float stoppingDistance = 0.f;
    bool updatePosition = true;
    bool updateRotation = true;
    int areaMask = NavMesh::AllAreas;

    // Finds a path from the agent to the nearest mesh point of `target` and follows it. False (the old
    // path dropped) when the agent or the target is off the mesh; a partial path is followed.
    bool SetDestination(Vector3 target);
    // The end of the current path (the requested point before that); the agent's position without one.
    Vector3 Destination() const;
    // Follows a path found elsewhere (its corners from the agent's position on); false for an invalid one.
    bool SetPath(const NavMeshPath& path);
    void ResetPath();

    bool HasPath() const { return _hasPath; }
    bool PathPending() const { return false; }
    NavMeshPathStatus PathStatus() const { return _path.Status(); }
    const NavMeshPath& Path() const { return _path; }
    // Along the rest of the path; 0 without a path.
    float RemainingDistance() const;
    // The corner the agent walks to now; its position without a path.
    Vector3 SteeringTarget() const;

    bool IsStopped() const { return _isStopped; }
    // A stopped agent keeps its path and resumes it when started again.
    void SetIsStopped(bool stopped);

    // Moves the agent (and its object) to the mesh point nearest `position`, dropping the path. False,
    // with nothing moved, when no mesh point is near.
    bool Warp(Vector3 position);
    // Whether the agent stands on the mesh (tested when it is enabled, warped or given a path).
    bool IsOnNavMesh() const { return _onNavMesh; }

    // What the agent walked in the last frame, per second; zero while standing.
    Vector3 Velocity() const { return _velocity; }
    Vector3 NextPosition() const { return _position; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Walk(float seconds);
    void Arrive();

    NavMeshPath _path;
    int _corner = 0;  // index of the corner walked to
    bool _hasPath = false;
    bool _isStopped = false;
    bool _onNavMesh = false;
    Vector3 _requested;
    Vector3 _position;
    Vector3 _velocity;
};

}  // namespace engine
