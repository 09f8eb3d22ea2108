/*
 * Bakes boxes, triangle meshes and links into the bytes of a single Detour tile. BakeNow gathers
 * the geometry into one triangle list with an area per triangle, checks the grid size, runs
 * Recast's stages in a fixed order (voxels, regions, outlines, polygons) and hands the polygons
 * and links to Detour. A step that fails logs the reason and the bake returns null. BakeCached
 * puts a cache keyed by the full input in front of Bake, which counts the real runs. Cache and
 * counter are static state without a lock, so calls must come from one thread at a time.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

namespace engine {
namespace {

// Recast keeps 0 for "no area"; our area N is stored as N + 1 while baking and put back afterwards.
constexpr unsigned char ToRecastArea(int area) {
    // The default area 0 becomes 1, which keeps it apart from RC_NULL_AREA.
    return static_cast<unsigned char>(area + 1);
}

// Recast's own logging ends up in the engine log; its timers are not used.
class BakeContext final : public rcContext {
  public:
    BakeContext() : rcContext(true) { enableTimer(false); }

  protected:
    void doLog(const rcLogCategory category, const char* message, const int /*length*/) override {
        // Progress messages match neither branch and are dropped.
        if (category == RC_LOG_ERROR) {
            Log::Error("[NavMeshBuilder] Recast: {0}", message);
        } else if (category == RC_LOG_WARNING) {
            Log::Warning("[NavMeshBuilder] Recast: {0}", message);
        }
    }
};

// The geometry of all sources in one indexed list, laid out as Recast reads it. areas runs
// parallel to the triangles, one entry per three indices, so triangles are added through
// AddTriangle to keep the two in step.
struct TriangleSoup {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices each
    std::vector<unsigned char> areas;

    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }

    int AddVertex(Vector3 v) {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
        return VertexCount() - 1;
    }
    void AddTriangle(int a, int b, int c, unsigned char area) {
        triangles.insert(triangles.end(), {a, b, c});
        areas.push_back(area);
    }
};

// Scale comes first, along the source's own axes, then rotation, then position. Rotating before an
// uneven scale would skew a box.
Vector3 ToWorld(const NavMeshBuildSource& source, Vector3 local) {
    return source.position + source.rotation * Vector3::Scale(local, source.scale);
}

Vector3 Vertex(const TriangleSoup& soup, int index) {
    return {soup.vertices[index * 3], soup.vertices[index * 3 + 1], soup.vertices[index * 3 + 2]};
}

// Upward surfaces gentle enough to walk on take the source's area; walls, undersides and steep
// slopes are solid but never walkable.
unsigned char AreaOfTriangle(Vector3 a, Vector3 b, Vector3 c, int area, float minNormalY) {
    if (area == NavMesh::NotWalkableArea) {
        return RC_NULL_AREA;
    }
    // The winding decides the sign: a triangle that is counter-clockwise seen from above has a
    // positive normal.y, an underside a negative one, which fails the slope test below.
    const Vector3 normal = Vector3::Cross(b - a, c - a);
    const float length = normal.Magnitude();
    // A triangle with no surface has no direction, and dividing by its length would give no usable
    // number. It is tested first for that reason.
    if (length <= 1e-12f || normal.y / length < minNormalY) {
        return RC_NULL_AREA;
    }
    return ToRecastArea(area);
}

void AddBox(const NavMeshBuildSource& source, float minNormalY, TriangleSoup& soup) {
    const Vector3 half = source.size * 0.5f;
    std::array<int, 8> corner{};
    // The bits of i pick the side on each axis: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5
    // (binary 101) is therefore +x, -y, +z, and the face table below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{source.center.x + ((i & 1) ? half.x : -half.x),
                            source.center.y + ((i & 2) ? half.y : -half.y),
                            source.center.z + ((i & 4) ? half.z : -half.z)};
        corner[i] = soup.AddVertex(ToWorld(source, local));
    }
    // Each face as four corner indices; the winding is fixed below against the box centre, so a
    // mirrored (negative) scale still gets outward normals.
    static constexpr std::array<std::array<int, 4>, 6> faces{{
        {0, 1, 3, 2},  // -z
        {4, 6, 7, 5},  // +z
        {0, 2, 6, 4},  // -x
        {1, 5, 7, 3},  // +x
        {0, 4, 5, 1},  // -y
        {2, 3, 7, 6},  // +y
    }};
    const Vector3 centre = ToWorld(source, source.center);
    for (const auto& face : faces) {
        int a = corner[face[0]];
        int b = corner[face[1]];
        int c = corner[face[2]];
        int d = corner[face[3]];
        const Vector3 va = Vertex(soup, a);
        const Vector3 normal = Vector3::Cross(Vertex(soup, b) - va, Vertex(soup, c) - va);
        // The middle of the diagonal a-c is the middle of the face, so the vector from the box
        // centre to it points outward.
        const Vector3 faceCentre = (va + Vertex(soup, c)) * 0.5f;
        if (Vector3::Dot(normal, faceCentre - centre) < 0.f) {
            // Swapping b and d reverses the winding and leaves the diagonal a-c in place, so the
            // two triangles below still cover the face. With a positive scale the +y face is such
            // a case: corners 2, 3, 7 give a normal pointing down, and after the swap 2, 6, 7 give
            // one pointing up.
            std::swap(b, d);
        }
        // Read after the swap, since the area depends on the normal's direction. Both triangles
        // lie in one plane and share the result.
        const unsigned char area =
            AreaOfTriangle(Vertex(soup, a), Vertex(soup, b), Vertex(soup, c), source.area, minNormalY);
        soup.AddTriangle(a, b, c, area);
        soup.AddTriangle(a, c, d, area);
    }
}

// Appends the mesh to the soup. On a bad triangle index the vertices and earlier triangles stay in
// it, so the caller has to give up the whole soup on false, as BakeNow does.
bool AddMesh(const NavMeshBuildSource& source, float minNormalY, TriangleSoup& soup) {
    if (source.triangles.size() % 3 != 0) {
        Log::Error("[NavMeshBuilder] A mesh source has {0} triangle indices, not a multiple of 3",
                   source.triangles.size());
        return false;
    }
    // The source counts its vertices from 0, the soup continues after earlier sources: with 8
    // vertices already there, local index 2 becomes 10.
    const int first = soup.VertexCount();
    for (const Vector3& v : source.vertices) {
        soup.AddVertex(ToWorld(source, v));
    }
    const int count = static_cast<int>(source.vertices.size());
    for (std::size_t i = 0; i < source.triangles.size(); i += 3) {
        const int a = source.triangles[i];
        const int b = source.triangles[i + 1];
        const int c = source.triangles[i + 2];
        // Checked against the source's own count before the offset is added; a larger index could
        // otherwise land on another source's vertex or past the end.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            Log::Error("[NavMeshBuilder] A mesh source's triangle {0} points past its {1} vertices", i / 3,
                       count);
            return false;
        }
        soup.AddTriangle(first + a, first + b, first + c,
                         AreaOfTriangle(Vertex(soup, first + a), Vertex(soup, first + b),
                                        Vertex(soup, first + c), source.area, minNormalY));
    }
    return true;
}

// Recast rasterises surfaces, not volumes: the floor inside a closed box (a house standing on the
// ground) would stay walkable, an island no one can reach that a sampling query could still snap to.
// An upright box is solid, so every walkable voxel inside it, below its top, is cleared.
void ClearInsideBox(rcContext& context, const NavMeshBuildSource& source, float voxelHeight,
                    rcCompactHeightfield& compact) {
    if (source.shape != NavMeshBuildSource::Shape::Box) {
        return;
    }
    // The limit of 0.9999 allows a lean of about 0.8 degrees. Turning about the vertical axis
    // leaves up.y at 1, so a box with any heading still passes.
    const Vector3 up = source.rotation * Vector3::Up();
    if (up.y < 0.9999f) {
        return;  // tilted (a ramp): its footprint is no prism
    }
    const Vector3 half = source.size * 0.5f;
    float footprint[4 * 3];
    float bottom = 0.f;
    float top = 0.f;
    // Goes round the rectangle (-x -z, +x -z, +x +z, -x +z), because the footprint is read as a
    // polygon outline and a crossed order would miss part of it.
    for (int i = 0; i < 4; ++i) {
        const float sx = (i == 1 || i == 2) ? half.x : -half.x;
        const float sz = (i >= 2) ? half.z : -half.z;
        const Vector3 low = ToWorld(source, source.center + Vector3{sx, -half.y, sz});
        const Vector3 high = ToWorld(source, source.center + Vector3{sx, half.y, sz});
        footprint[i * 3] = low.x;
        footprint[i * 3 + 1] = low.y;
        footprint[i * 3 + 2] = low.z;
        // Both ends are compared because a negative y scale puts the corner called low above the
        // one called high.
        bottom = i == 0 ? std::min(low.y, high.y) : std::min({bottom, low.y, high.y});
        top = i == 0 ? std::max(low.y, high.y) : std::max({top, low.y, high.y});
    }
    // From just under the bottom (the floor the box stands on) to two voxels under the top (its top,
    // walkable or not, is kept).
    if (top - bottom <= 3.f * voxelHeight) {
        return;
    }
    // With 0.1 voxels a box from 0 to 1 clears heights from -0.1 to 0.8. Recast takes only x and z
    // from the footprint; the height range comes from the two numbers.
    rcMarkConvexPolyArea(&context, footprint, 4, bottom - voxelHeight, top - 2.f * voxelHeight, RC_NULL_AREA,
                         compact);
}

// Radius, climb and region area may be 0, but the voxel sizes are divisors and must be above it. A
// NaN fails these comparisons too, so it is refused.
bool SettingsUsable(const NavMeshBuildSettings& s) {
    const bool positive = s.agentRadius >= 0.f && s.agentHeight > 0.f && s.agentClimb >= 0.f &&
                          s.voxelSize > 0.f && s.voxelHeight > 0.f && s.minRegionArea >= 0.f;
    return positive && s.agentSlope > 0.f && s.agentSlope < 90.f;
}

// Recast's intermediate results, freed whatever step fails.
struct RecastBuffers {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;

    RecastBuffers() = default;
    // The struct owns its buffers; a copy would free them a second time.
    RecastBuffers(const RecastBuffers&) = delete;
    RecastBuffers& operator=(const RecastBuffers&) = delete;
    ~RecastBuffers() {
        // Recast's free functions accept null, so a bake that ends early can leave later buffers
        // unset.
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Grids beyond this many cells are a mistake in the input (a stray vertex far away), not a map.
constexpr long long MaxGridCells = 8192LL * 8192LL;
// Recast turns heights into ints as cell counts; an infinite or absurd height (a coordinate beyond a
// float's range reads as infinity) would overflow them.
constexpr long long MaxHeightCells = 1LL << 20;

std::shared_ptr<const NavMeshBakedData> BakeNow(const NavMeshBuildSettings& settings,
                                                const std::vector<NavMeshBuildSource>& sources,
                                                const std::vector<NavMeshLinkSource>& links) {
    if (!SettingsUsable(settings)) {
        Log::Error("[NavMeshBuilder] Unusable bake settings (radius {0}, height {1}, slope {2}, voxel {3})",
                   settings.agentRadius, settings.agentHeight, settings.agentSlope, settings.voxelSize);
        return nullptr;
    }

    // A surface tilted by s degrees has a unit normal with y = cos(s), so a slope limit becomes a
    // lower bound on y: 45 degrees gives about 0.707.
    const float minNormalY = std::cos(settings.agentSlope * Mathf::Deg2Rad);
    TriangleSoup soup;
    for (const NavMeshBuildSource& source : sources) {
        if (source.area < 0 || source.area >= NavMesh::AreaCount) {
            Log::Error("[NavMeshBuilder] A source has the unknown area {0}", source.area);
            return nullptr;
        }
        if (source.shape == NavMeshBuildSource::Shape::Box) {
            AddBox(source, minNormalY, soup);
        } else if (!AddMesh(source, minNormalY, soup)) {
            return nullptr;
        }
    }
    // Also guards rcCalcBounds below, which reads the first vertex without asking whether there is
    // one.
    if (soup.TriangleCount() == 0) {
        Log::Error("[NavMeshBuilder] Nothing to bake: no geometry");
        return nullptr;
    }

    rcConfig config{};
    config.cs = settings.voxelSize;
    config.ch = settings.voxelHeight;
    config.walkableSlopeAngle = settings.agentSlope;
    // Sizes become voxel counts, rounded to the cautious side: height and radius up, climb down.
    // The default settings give 18 voxels of height, 4 of climb and 2 of radius.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
    config.maxEdgeLen = static_cast<int>(12.f / config.cs);
    config.maxSimplificationError = 1.3f;
    // Both region limits count grid cells, not square metres. One cell covers cs x cs, so 1 square
    // metre at 0.5 voxels is 4 cells.
    config.minRegionArea = static_cast<int>(settings.minRegionArea / (config.cs * config.cs));
    // At 0.2 voxels 400 cells cover 16 square metres; Recast tries to merge regions smaller than
    // this into a neighbour.
    config.mergeRegionArea = 400;
    config.maxVertsPerPoly = 6;
    config.detailSampleDist = 6.f * config.cs;
    config.detailSampleMaxError = config.ch;
    rcCalcBounds(soup.vertices.data(), soup.VertexCount(), config.bmin, config.bmax);
    // The grid size is measured in doubles first: Recast's own count is an int and overflows for
    // geometry far out (a map file may place an object a billion units away).
    const double cellsX = (static_cast<double>(config.bmax[0]) - config.bmin[0]) / config.cs + 0.5;
    // The added half cell matches the rounding in rcCalcGridSize, so the size tested here is the
    // size that call will produce.
    const double cellsZ = (static_cast<double>(config.bmax[2]) - config.bmin[2]) / config.cs + 0.5;
    const double cellsY = (static_cast<double>(config.bmax[1]) - config.bmin[1]) / config.ch;
    // At 0.1 voxels the limit of 1,048,576 cells is reached at roughly 105 kilometres of height.
    // The finite test is separate because a NaN would slip through the comparison.
    if (!std::isfinite(cellsY) || cellsY > static_cast<double>(MaxHeightCells)) {
        Log::Error("[NavMeshBuilder] The geometry spans {0} voxels in height, more than a map can have",
                   std::floor(cellsY));
        return nullptr;
    }
    // Width and depth are limited by their product, so a long narrow map passes where a square one
    // of the same length would not. At 0.2 voxels the limit is a square of about 1638 metres a
    // side.
    if (!std::isfinite(cellsX) || !std::isfinite(cellsZ) ||
        cellsX * cellsZ > static_cast<double>(MaxGridCells)) {
        Log::Error("[NavMeshBuilder] The geometry spans {0} x {1} voxels, more than a map can have",
                   std::floor(cellsX), std::floor(cellsZ));
        return nullptr;
    }
    // Has to follow the checks above, since it casts the same sizes to int.
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    BakeContext context;
    RecastBuffers rc;
    rc.solid = rcAllocHeightfield();
    if (rc.solid == nullptr || !rcCreateHeightfield(&context, *rc.solid, config.width, config.height,
                                                    config.bmin, config.bmax, config.cs, config.ch)) {
        Log::Error("[NavMeshBuilder] Could not make the voxel field");
        return nullptr;
    }
    if (!rcRasterizeTriangles(&context, soup.vertices.data(), soup.VertexCount(), soup.triangles.data(),
                              soup.areas.data(), soup.TriangleCount(), *rc.solid, config.walkableClimb)) {
        Log::Error("[NavMeshBuilder] Could not rasterise the geometry");
        return nullptr;
    }
    // The order matters. The first filter makes low obstacles walkable where they rise no more
    // than the climb above walkable ground, such as a kerb; the next two take away ledges and
    // places without headroom. Run last, the first could bring back spans the others had removed.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *rc.solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *rc.solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *rc.solid);

    rc.compact = rcAllocCompactHeightfield();
    if (rc.compact == nullptr || !rcBuildCompactHeightfield(&context, config.walkableHeight,
                                                            config.walkableClimb, *rc.solid, *rc.compact)) {
        Log::Error("[NavMeshBuilder] Could not compact the voxel field");
        return nullptr;
    }
    // Done before the erosion, so that the walkable area also shrinks back from the edges of the
    // cleared space.
    for (const NavMeshBuildSource& source : sources) {
        ClearInsideBox(context, source, config.ch, *rc.compact);
    }
    // Erosion pulls the walkable area in by the agent's radius, so a path may treat the agent as a
    // point. Regions are grown from the distance field, which must be built from the eroded area
    // first. The 0 is the border size: a single tile has no neighbours to overlap.
    if (!rcErodeWalkableArea(&context, config.walkableRadius, *rc.compact) ||
        !rcBuildDistanceField(&context, *rc.compact) ||
        !rcBuildRegions(&context, *rc.compact, 0, config.minRegionArea, config.mergeRegionArea)) {
        Log::Error("[NavMeshBuilder] Could not split the walkable voxels into regions");
        return nullptr;
    }

    rc.contours = rcAllocContourSet();
    if (rc.contours == nullptr || !rcBuildContours(&context, *rc.compact, config.maxSimplificationError,
                                                   config.maxEdgeLen, *rc.contours)) {
        Log::Error("[NavMeshBuilder] Could not trace the region outlines");
        return nullptr;
    }
    rc.polys = rcAllocPolyMesh();
    if (rc.polys == nullptr || !rcBuildPolyMesh(&context, *rc.contours, config.maxVertsPerPoly, *rc.polys)) {
        Log::Error("[NavMeshBuilder] Could not build the polygons");
        return nullptr;
    }
    rc.detail = rcAllocPolyMeshDetail();
    // Adds height samples to the flat polygons, so the mesh follows uneven ground more closely. It
    // needs the compact field as well as the polygons, which is why that buffer is kept until now.
    if (rc.detail == nullptr ||
        !rcBuildPolyMeshDetail(&context, *rc.polys, *rc.compact, config.detailSampleDist,
                               config.detailSampleMaxError, *rc.detail)) {
        Log::Error("[NavMeshBuilder] Could not build the height detail");
        return nullptr;
    }
    // Tested here to give a clear message; Detour would refuse an empty mesh as well.
    if (rc.polys->npolys == 0) {
        Log::Error("[NavMeshBuilder] The geometry has no walkable surface for the agent");
        return nullptr;
    }

    std::vector<unsigned short> flags(rc.polys->npolys);
    for (int i = 0; i < rc.polys->npolys; ++i) {
        // Undoes ToRecastArea. Polygons come only from walkable voxels, whose stored area is at
        // least 1, so the result is never negative.
        const int area = rc.polys->areas[i] - 1;
        rc.polys->areas[i] = static_cast<unsigned char>(area);
        // Gives each area its own bit, so area 3 becomes 8. The flags are 16 bits wide and can
        // hold areas 0 to 15.
        flags[i] = static_cast<unsigned short>(1u << area);
    }

    std::vector<float> linkVertices;
    std::vector<float> linkRadii;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned char> linkDirections;
    std::vector<unsigned int> linkIds;
    // Fills parallel arrays in which entry i belongs to link i, except linkVertices, which holds
    // six floats per link. A bad link ends the bake instead of being skipped, so links.size() is
    // the right count further down.
    for (const NavMeshLinkSource& link : links) {
        if (link.area < 0 || link.area >= NavMesh::AreaCount || link.area == NavMesh::NotWalkableArea) {
            Log::Error("[NavMeshBuilder] A link has the unusable area {0}", link.area);
            return nullptr;
        }
        linkVertices.insert(linkVertices.end(),
                            {link.start.x, link.start.y, link.start.z, link.end.x, link.end.y, link.end.z});
        linkRadii.push_back(link.radius);
        linkFlags.push_back(static_cast<unsigned short>(1u << link.area));
        // Stored as it is, without the + 1, because links go straight to Detour and never pass
        // through Recast.
        linkAreas.push_back(static_cast<unsigned char>(link.area));
        linkDirections.push_back(link.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        // The size is read before the push, so the ids run 0, 1, 2 and equal the link's index in
        // the input.
        linkIds.push_back(static_cast<unsigned int>(linkIds.size()));
    }

    dtNavMeshCreateParams params{};
    // params only borrows these arrays, so rc and the vectors have to outlive dtCreateNavMeshData.
    params.verts = rc.polys->verts;
    params.vertCount = rc.polys->nverts;
    params.polys = rc.polys->polys;
    params.polyAreas = rc.polys->areas;
    params.polyFlags = flags.data();
    params.polyCount = rc.polys->npolys;
    params.nvp = rc.polys->nvp;
    params.detailMeshes = rc.detail->meshes;
    params.detailVerts = rc.detail->verts;
    params.detailVertsCount = rc.detail->nverts;
    params.detailTris = rc.detail->tris;
    params.detailTriCount = rc.detail->ntris;
    params.offMeshConVerts = linkVertices.empty() ? nullptr : linkVertices.data();
    params.offMeshConRad = linkRadii.empty() ? nullptr : linkRadii.data();
    params.offMeshConFlags = linkFlags.empty() ? nullptr : linkFlags.data();
    params.offMeshConAreas = linkAreas.empty() ? nullptr : linkAreas.data();
    params.offMeshConDir = linkDirections.empty() ? nullptr : linkDirections.data();
    params.offMeshConUserID = linkIds.empty() ? nullptr : linkIds.data();
    params.offMeshConCount = static_cast<int>(links.size());
    // These three are world units from the settings, unlike the voxel counts of the same names in
    // config.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    // Recast's polygon vertices are grid coordinates; Detour needs this origin together with cs
    // and ch to turn them back into world positions.
    rcVcopy(params.bmin, rc.polys->bmin);
    rcVcopy(params.bmax, rc.polys->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;

    unsigned char* tileData = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tileData, &tileSize)) {
        Log::Error("[NavMeshBuilder] Detour refused the polygons ({0} polygons, {1} vertices)",
                   rc.polys->npolys, rc.polys->nverts);
        return nullptr;
    }
    auto baked = std::make_shared<NavMeshBakedData>();
    // Detour allocated the tile, so the bytes are copied into the result and the original goes
    // back through dtFree, not delete.
    baked->tile.assign(tileData, tileData + tileSize);
    dtFree(tileData);
    baked->settings = settings;
    baked->boundsMin = {rc.polys->bmin[0], rc.polys->bmin[1], rc.polys->bmin[2]};
    baked->boundsMax = {rc.polys->bmax[0], rc.polys->bmax[1], rc.polys->bmax[2]};
    baked->polygonCount = rc.polys->npolys;
    return baked;
}

int& BakeCounter() {
    static int count = 0;
    return count;
}

// The cache key is the whole input, byte for byte: equal keys bake equal meshes, and no hash can
// collide.
class KeyWriter {
  public:
    template <typename T>
    void Put(const T& value) {
        // Raw bytes identify a value only if it is plain data; a type that holds pointers, such as
        // a vector, would put addresses in the key.
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const char*>(&value);
        _key.append(bytes, sizeof(T));
    }
    // Chosen over the template for vectors, as is the overload for quaternions, so only the
    // components enter the key and no padding bytes can.
    void Put(Vector3 v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }
    void Put(Quaternion q) {
        Put(q.x);
        Put(q.y);
        Put(q.z);
        Put(q.w);
    }
    // Moves the key out, so it is the last call on a writer.
    std::string Take() { return std::move(_key); }

  private:
    std::string _key;
};

// Each field that influences a bake has to be written here. A new setting left out would make two
// different inputs share a key, and the second would receive the first one's mesh. The order of
// sources and links counts too: the same list in another order is a different key.
std::string CacheKey(const NavMeshBuildSettings& s, const std::vector<NavMeshBuildSource>& sources,
                     const std::vector<NavMeshLinkSource>& links) {
    KeyWriter key;
    for (const float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.voxelSize,
                          s.voxelHeight, s.minRegionArea}) {
        key.Put(f);
    }
    // Counts go ahead of the lists they describe, so the end of one list cannot be taken for the
    // start of the next and two different inputs cannot run together into the same bytes.
    key.Put(sources.size());
    for (const NavMeshBuildSource& source : sources) {
        key.Put(static_cast<int>(source.shape));
        key.Put(source.position);
        key.Put(source.rotation);
        key.Put(source.scale);
        key.Put(source.center);
        key.Put(source.size);
        key.Put(source.area);
        key.Put(source.vertices.size());
        for (const Vector3& v : source.vertices) {
            key.Put(v);
        }
        key.Put(source.triangles.size());
        for (const int t : source.triangles) {
            key.Put(t);
        }
    }
    key.Put(links.size());
    for (const NavMeshLinkSource& link : links) {
        key.Put(link.start);
        key.Put(link.end);
        key.Put(link.radius);
        key.Put(link.bidirectional);
        key.Put(link.area);
    }
    return key.Take();
}

struct BakeCache {
    // Enough for every map of the game plus a few test meshes; the oldest entry goes first.
    static constexpr std::size_t Capacity = 12;
    std::map<std::string, std::shared_ptr<const NavMeshBakedData>> entries;
    // Holds the same keys as entries, in the order they were added; the two must change together.
    // A hit does not move its key, so eviction goes by age, not by last use.
    std::deque<std::string> order;
};

BakeCache& Cache() {
    static BakeCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<const NavMeshBakedData> NavMeshBuilder::Bake(const NavMeshBuildSettings& settings,
                                                             const std::vector<NavMeshBuildSource>& sources,
                                                             const std::vector<NavMeshLinkSource>& links) {
    // Counted before the outcome is known, so failed bakes are included while cache hits are not.
    ++BakeCounter();
    return BakeNow(settings, sources, links);
}

std::shared_ptr<const NavMeshBakedData> NavMeshBuilder::BakeCached(
    const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources,
    const std::vector<NavMeshLinkSource>& links) {
    std::string key = CacheKey(settings, sources, links);
    BakeCache& cache = Cache();
    if (const auto found = cache.entries.find(key); found != cache.entries.end()) {
        return found->second;
    }
    auto baked = Bake(settings, sources, links);
    if (baked == nullptr) {
        return nullptr;  // failures are not cached: the log shows them on every attempt
    }
    if (cache.order.size() >= BakeCache::Capacity) {
        // Erased before the pop, because front() refers to the string that the pop destroys. A
        // mesh still held elsewhere lives on through its shared pointer. With 12 entries stored,
        // the 13th distinct input removes the first.
        cache.entries.erase(cache.order.front());
        cache.order.pop_front();
    }
    // Copies the key, so it has to come before the next line moves it away.
    cache.order.push_back(key);
    cache.entries.emplace(std::move(key), baked);
    return baked;
}

int NavMeshBuilder::BakeCount() {
    return BakeCounter();
}

}  // namespace engine
