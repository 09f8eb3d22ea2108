/*
 * Answers path, sampling and distance queries against one baked tile through Detour. Create copies
 * the tile, gives the copy to a new mesh and sets up a query object over it; a caller gets an
 * object only when all of that worked, so the query methods use _mesh and _query unchecked. A
 * query turns its area mask into a filter, snaps its points to the nearest polygon inside a search
 * box and goes on from there. The query object holds the working state of a path search although
 * the methods are const, so two searches must not overlap.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace engine {
namespace {

// Search limits of one query. A map's longest detour crosses a few hundred polygons; the node pool
// bounds the A* search (a search that runs out of nodes answers a partial path).
constexpr int MaxQueryNodes = 8192;
constexpr int MaxPathPolygons = 1024;
constexpr int MaxCorners = 256;

Vector3 ToVector(const float* v) {
    return {v[0], v[1], v[2]};
}

// Only polygons of the areas in the mask pass; each area's cost is the game-wide one.
dtQueryFilter MakeFilter(int areaMask) {
    // Detour lets a polygon through when its flags share a bit with the include flags. Flags are
    // 16 bits wide, so higher mask bits are dropped: a mask of -1 becomes 0xffff.
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    for (int area = 0; area < NavMesh::AreaCount; ++area) {
        filter.setAreaCost(area, NavMesh::GetAreaCost(area));
    }
    return filter;
}

}  // namespace

std::shared_ptr<NavMeshData> NavMeshData::Create(std::shared_ptr<const NavMeshBakedData> baked) {
    if (baked == nullptr || baked->tile.empty()) {
        Log::Error("[NavMeshData] No baked tile to load");
        return nullptr;
    }
    // The constructor is private, which rules out make_shared. From here on an early return
    // destroys `data`, and the destructor frees whatever was made so far; Detour's free functions
    // accept null.
    std::shared_ptr<NavMeshData> data(new NavMeshData());
    data->_baked = std::move(baked);

    const int size = static_cast<int>(data->_baked->tile.size());
    // Taken from Detour's allocator because the mesh later releases the tile with dtFree.
    auto* tile = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (tile == nullptr) {
        Log::Error("[NavMeshData] Out of memory for a tile of {0} bytes", size);
        return nullptr;
    }
    std::memcpy(tile, data->_baked->tile.data(), size);

    data->_mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the copy once the tile is added; a refused tile stays ours.
    if (data->_mesh == nullptr || dtStatusFailed(data->_mesh->init(tile, size, DT_TILE_FREE_DATA))) {
        dtFree(tile);
        Log::Error("[NavMeshData] Detour refused the baked tile");
        return nullptr;
    }
    data->_query = dtAllocNavMeshQuery();
    if (data->_query == nullptr || dtStatusFailed(data->_query->init(data->_mesh, MaxQueryNodes))) {
        Log::Error("[NavMeshData] Could not make the path query");
        return nullptr;
    }
    return data;
}

// The query points into the mesh, so it goes first. Freeing the mesh also frees the tile copy it
// owns.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

Vector3 NavMeshData::PathEndExtents() const {
    const NavMeshBuildSettings& s = _baked->settings;
    // The sideways reach is at least 1: an agent radius of 0.3 gives 0.75 and is raised to 1,
    // while 0.5 gives 1.25.
    const float sideways = std::max(1.f, s.agentRadius * 2.5f);
    return {sideways, s.agentHeight, sideways};
}

float NavMeshData::DistanceToMesh(Vector3 point, int areaMask) const {
    const dtQueryFilter filter = MakeFilter(areaMask);
    const Vector3 extents = PathEndExtents();
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when no polygon in the box passes the filter,
    // so both results are tested.
    if (dtStatusFailed(_query->findNearestPoly(&point.x, &extents.x, &filter, &ref, nearest)) || ref == 0) {
        return -1.f;
    }
    return Vector3::Distance(point, ToVector(nearest));
}

bool NavMeshData::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) const {
    // Cleared before anything can fail, so every `return false` below leaves the path empty and
    // PathInvalid.
    path.ClearCorners();
    const dtQueryFilter filter = MakeFilter(areaMask);
    const Vector3 extents = PathEndExtents();

    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    if (dtStatusFailed(_query->findNearestPoly(&source.x, &extents.x, &filter, &startRef, start)) ||
        startRef == 0) {
        return false;
    }
    if (dtStatusFailed(_query->findNearestPoly(&target.x, &extents.x, &filter, &endRef, end)) ||
        endRef == 0) {
        return false;
    }

    std::array<dtPolyRef, MaxPathPolygons> polygons{};
    int polygonCount = 0;
    // Finds the chain of polygons to walk through, not the corners. An unreachable target still
    // counts as success here, with the chain ending at the polygon the search got nearest with.
    const dtStatus found = _query->findPath(startRef, endRef, start, end, &filter, polygons.data(),
                                            &polygonCount, MaxPathPolygons);
    if (dtStatusFailed(found) || polygonCount == 0) {
        return false;
    }

    // A search that stopped short (target unreachable, or the search ran out of room) ends at the
    // point of its last polygon nearest the target.
    const bool complete = polygons[polygonCount - 1] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
    if (!complete) {
        float closest[3];
        if (dtStatusFailed(_query->closestPointOnPoly(polygons[polygonCount - 1], end, closest, nullptr))) {
            return false;
        }
        // The corners must end inside the last polygon of the chain, so the reachable point
        // replaces the target.
        std::memcpy(end, closest, sizeof(end));
    }

    // Pulls the path tight through the polygon chain. Corners come back as flat float triples, so
    // corner 2 starts at index 6.
    std::array<float, MaxCorners * 3> corners{};
    int cornerCount = 0;
    if (dtStatusFailed(_query->findStraightPath(start, end, polygons.data(), polygonCount, corners.data(),
                                                nullptr, nullptr, &cornerCount, MaxCorners)) ||
        cornerCount == 0) {
        return false;
    }
    path._corners.reserve(cornerCount);
    for (int i = 0; i < cornerCount; ++i) {
        path._corners.push_back(ToVector(&corners[i * 3]));
    }
    path._status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

bool NavMeshData::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    // A miss returns this state: the source as position, distance 0 and `hit` false.
    hit = NavMeshHit{};
    hit.position = source;
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0.f)) {
        return false;
    }
    const dtQueryFilter filter = MakeFilter(areaMask);
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(_query->findNearestPoly(&source.x, extents, &filter, &ref, nearest)) || ref == 0) {
        return false;
    }
    // The search box is a cube around the point; its corners are farther than the radius asked for.
    const Vector3 position = ToVector(nearest);
    // With maxDistance 1 a cube corner is about 1.73 away, so a point found there is dropped.
    const float distance = Vector3::Distance(source, position);
    if (distance > maxDistance) {
        return false;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(_mesh->getTileAndPolyByRef(ref, &tile, &poly))) {
        return false;
    }
    hit.position = position;
    // The normal is straight up even where the polygon slopes.
    hit.normal = Vector3::Up();
    hit.distance = distance;
    // Area 3 gives mask 8, the same bit layout as areaMask.
    hit.mask = 1 << poly->getArea();
    hit.hit = true;
    return true;
}

}  // namespace engine
