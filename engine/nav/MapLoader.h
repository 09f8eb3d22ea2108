#pragma once

#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class NavMeshSurface;

struct MapLoadResult {
    // The map's top-level objects, in file order.
    std::vector<GameObject*> roots;
    // The root object "Navigation" with the baked mesh; null when the map asks for no navigation.
    NavMeshSurface* navigation = nullptr;
};

// Builds a map from its JSON description into the scene being built (or the active scene): static
// objects with their transforms, tags, layers and colliders, empty marker transforms (spawn points,
// pick-up places), free-form properties for the game's builders, and a navigation mesh baked from
// the solid colliders. The format knows nothing of any game:
//
//   { "name": "...", "description": "...",               both only for people reading the file
//     "navigation": { "agentRadius": 0.4, ... } | false,  bake settings (NavMeshBuildSettings), or no mesh
//     "objects": [ object, ... ] }                       the scene's root objects, in order
//   object: { "name": "Wall",                            required; every other key is optional
//     "tag": "JumpObstacle", "layer": "Default" | 0, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],   local to the parent
//     "collider": { "shape": "box" | "sphere" | "capsule" | "mesh", "trigger": false, "center": [..],
//                   "size": [..] (box), "radius": r, "height": h, "direction": "x" | "y" | "z",
//                   "vertices": [[x, y, z], ...], "triangles": [i, j, k, ...] (mesh) },
//     "navArea": "Walkable" | "Not Walkable" | "Jump" | "None",
//         how a solid collider bakes: its upward faces become that area ("Walkable" by default),
//         "Not Walkable" blocks without a walkable top, "None" leaves it out (a door that opens)
//     "navLink": { "start": [..], "end": [..], "radius": 0.5, "bidirectional": true, "area": "Jump" },
//         a connection across something the mesh cannot cross, in the object's local space
//     "properties": { ... },                             kept as MapObjectProperties for the game's builders
//     "children": [ object, ... ] }
//
// Unknown keys are errors, so a misspelt key cannot silently drop a wall. The whole file is read and
// checked before the first object is made: a file with any error logs it and builds nothing.
class MapLoader {
  public:
    // Reads the text asset at `assetPath` ("maps/Jungle_MP_Map" is assets/maps/Jungle_MP_Map.json).
    static bool Load(std::string_view assetPath, MapLoadResult& result);
    // `sourceName` names the text in error messages.
    static bool LoadFromText(std::string_view text, std::string_view sourceName, MapLoadResult& result);
};

}  // namespace engine
