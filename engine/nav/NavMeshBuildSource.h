#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One piece of static geometry the navigation mesh is baked from, in world space: a box, or a
// triangle mesh whose vertices are local to the pose. Its upward-facing surfaces become `area`
// (see NavMesh::GetAreaFromName); every surface blocks the agent, whatever its area.
struct NavMeshBuildSource {
    enum class Shape { Box, Mesh };

    Shape shape = Shape::Box;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
    // Box: centre and full size in local space.
    Vector3 center;
    Vector3 size = Vector3::One();
    // Mesh: local vertices and counter-clockwise triangles seen from outside (three indices each).
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    int area = 0;
};

// A walkable connection the surface itself does not have, such as a jump over a low obstacle.
// Both ends must lie within `radius` of the baked mesh to connect.
struct NavMeshLinkSource {
    Vector3 start;
    Vector3 end;
    float radius = 0.5f;
    bool bidirectional = true;
    int area = 0;
};

}  // namespace engine
