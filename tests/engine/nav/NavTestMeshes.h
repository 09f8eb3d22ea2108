#pragma once

#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSource.h"

namespace engine::navtest {

// Static map geometry for the navigation tests.
inline NavMeshBuildSource Box(Vector3 center, Vector3 size, int area = NavMesh::WalkableArea) {
    NavMeshBuildSource box;
    box.position = center;
    box.size = size;
    box.area = area;
    return box;
}

// A 30 x 30 m floor (top at y = 0) cut in two halves along x = 0 by a 3 m wall, with an optional
// 2 m gap at z in 6..8.
inline std::vector<NavMeshBuildSource> FloorWithWall(bool gap) {
    std::vector<NavMeshBuildSource> sources{Box({0, -0.5f, 0}, {30, 1, 30})};
    if (gap) {
        sources.push_back(Box({0, 1.5f, -4.5f}, {0.5f, 3, 21}));  // z -15..6
        sources.push_back(Box({0, 1.5f, 11.5f}, {0.5f, 3, 7}));   // z 8..15
    } else {
        sources.push_back(Box({0, 1.5f, 0}, {0.5f, 3, 30}));
    }
    return sources;
}

}  // namespace engine::navtest
