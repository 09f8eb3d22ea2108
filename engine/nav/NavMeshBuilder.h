#pragma once

#include <memory>
#include <vector>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuildSource.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

// Bakes static geometry into a navigation mesh with Recast: the geometry is rasterised into voxels,
// the agent's radius is eroded from the walkable voxels, and the rest is cut into convex polygons.
class NavMeshBuilder {
  public:
    // Null, with an error logged, when there is no geometry, the settings are unusable or a step of
    // the bake fails.
    static std::shared_ptr<const NavMeshBakedData> Bake(const NavMeshBuildSettings& settings,
                                                        const std::vector<NavMeshBuildSource>& sources,
                                                        const std::vector<NavMeshLinkSource>& links);

    // Bake, answered from a process-wide cache when exactly the same input was baked before. The cache
    // holds only immutable bake results (a few recent ones), never live navigation state.
    static std::shared_ptr<const NavMeshBakedData> BakeCached(const NavMeshBuildSettings& settings,
                                                              const std::vector<NavMeshBuildSource>& sources,
                                                              const std::vector<NavMeshLinkSource>& links);

    // Bakes actually run since the process started (cache hits do not count).
    static int BakeCount();
};

}  // namespace engine
