#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

// A registration of navigation data with the current runtime; see NavMesh::AddNavMeshData.
class NavMeshDataInstance {
  public:
    bool Valid() const;
    // Takes the data out of the queries. Harmless when already removed.
    void Remove();

  private:
    friend class NavMesh;
    int _id = 0;
};

// The navigation queries the game calls. They search the navigation data registered with the
// current runtime (normally the one its map's NavMeshSurface baked); with none, every query fails.
//
// Areas: each polygon belongs to one area; a query's `areaMask` has bit (1 << area) set for every
// area it may use. "Not Walkable" surfaces are left out of the mesh entirely, while still blocking.
class NavMesh {
  public:
    static constexpr int AllAreas = -1;
    static constexpr int WalkableArea = 0;
    static constexpr int NotWalkableArea = 1;
    static constexpr int JumpArea = 2;
    static constexpr int AreaCount = 3;

    // The area index of a name ("Walkable", "Not Walkable", "Jump"); -1 for an unknown name.
    static int GetAreaFromName(std::string_view name);
    // Empty for an index out of range.
    static std::string_view GetAreaName(int area);
    // Path cost per metre through an area; a jump costs more than walking the same distance.
    static float GetAreaCost(int area);

    // Finds a path from `source` to `target` over the areas in `areaMask`. True when a path was found:
    // complete, or partial up to the reachable point nearest the target. False, with the path cleared
    // and invalid, when either end is not on the mesh (see NavMeshData::PathEndExtents).
    static bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);

    // Finds the nearest point of the mesh within `maxDistance` of `sourcePosition` (straight-line
    // distance) over the areas in `areaMask`. False, with `hit.hit` false, when there is none.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);

    // Makes `data` answer the queries of the current runtime until the instance is removed, the data
    // is released or that runtime ends. Invalid (logged) when no runtime exists.
    static NavMeshDataInstance AddNavMeshData(const std::shared_ptr<NavMeshData>& data);
    static void RemoveNavMeshData(NavMeshDataInstance& instance) { instance.Remove(); }
    // How many data sets answer the current runtime's queries.
    static int ActiveDataCount();
};

}  // namespace engine
