#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshPath.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// The output of a bake: one Detour tile, plus what it was baked with. Immutable and shareable, so a
// map loaded again (by the same or another runtime) reuses it without baking.
struct NavMeshBakedData {
    std::vector<unsigned char> tile;
    NavMeshBuildSettings settings;
    Vector3 boundsMin;
    Vector3 boundsMax;
    int polygonCount = 0;
};

// A navigation mesh ready for queries: its own Detour mesh (made from a copy of the baked tile, as
// Detour writes links into the tile it is given) and a query object. Main thread only.
class NavMeshData {
  public:
    // Null, with an error logged, when Detour refuses the tile.
    static std::shared_ptr<NavMeshData> Create(std::shared_ptr<const NavMeshBakedData> baked);

    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    const NavMeshBakedData& Baked() const { return *_baked; }

    // How far a path's ends may lie from the mesh (half extents of the search box): about an agent's
    // reach sideways and its height up and down, so a character's feet or centre both find the floor.
    Vector3 PathEndExtents() const;

    // See NavMesh::CalculatePath.
    bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) const;
    // See NavMesh::SamplePosition.
    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) const;
    // Distance from `point` to the nearest polygon within PathEndExtents(), or a negative value.
    float DistanceToMesh(Vector3 point, int areaMask) const;

  private:
    NavMeshData() = default;

    std::shared_ptr<const NavMeshBakedData> _baked;
    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
};

}  // namespace engine
