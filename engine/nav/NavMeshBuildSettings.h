#pragma once

namespace engine {

// How a navigation mesh is baked: the walking agent's size and the voxel grid the geometry is
// rasterised into. Metres and degrees.
struct NavMeshBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    // Highest step the agent walks up without jumping.
    float agentClimb = 0.4f;
    // Steepest walkable slope.
    float agentSlope = 45.f;
    float voxelSize = 0.2f;
    float voxelHeight = 0.1f;
    // Walkable islands smaller than this (square metres) are dropped.
    float minRegionArea = 1.f;

    bool operator==(const NavMeshBuildSettings&) const = default;
};

}  // namespace engine
