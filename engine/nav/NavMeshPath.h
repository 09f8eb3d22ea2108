#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class NavMeshPathStatus {
    // The last corner is the requested target.
    PathComplete,
    // The target cannot be reached; the last corner is the reachable point closest to it.
    PathPartial,
    // No path: a point was off the navigation mesh, or nothing was asked yet.
    PathInvalid,
};

// The result of a path query: corners from the start (index 0) to the end, with straight walking
// between them. Reusable across queries; each query replaces it whole.
class NavMeshPath {
  public:
    const std::vector<Vector3>& Corners() const { return _corners; }
    int CornerCount() const { return static_cast<int>(_corners.size()); }
    NavMeshPathStatus Status() const { return _status; }

    void ClearCorners() {
        _corners.clear();
        _status = NavMeshPathStatus::PathInvalid;
    }

  private:
    friend class NavMeshData;

    std::vector<Vector3> _corners;
    NavMeshPathStatus _status = NavMeshPathStatus::PathInvalid;
};

// What a sampling query found: the nearest point of the navigation mesh.
struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.f;
    // The area bit (1 << area) of the polygon hit; 0 when nothing was hit.
    int mask = 0;
    bool hit = false;
};

}  // namespace engine
