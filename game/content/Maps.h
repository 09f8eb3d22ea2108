#pragma once

#include <string>
#include <vector>

namespace Script::Content {

// A map's file is assets/maps/<scene name>.json.
inline constexpr const char* MapAssetFolder = "maps/";
// The root object every spawned character is parented under.
inline constexpr const char* CharactersRootName = "Characters";
// Root objects of the match's scene components on a battle map.
inline constexpr const char* SpawnerObjectName = "MapLocalSpawner";
inline constexpr const char* RegistryObjectName = "ActiveCharactersManager";
inline constexpr const char* RoomManagerObjectName = "RoomManager";
inline constexpr const char* AdaptiveQualityObjectName = "AdaptiveQuality";

// What a map scene holds beside the map file's objects, its pools and pick-up spawners.
enum class MapContent {
    // The match: on the six battle maps the spawner (which sets the match up when the map starts) and
    // the live-character registry; on every map the adaptive graphics quality.
    Battle,
    // Only the map: for work that places its own soldiers on it.
    GeometryOnly,
};

// The tutorial map, then the six battle maps, by scene name.
std::vector<std::string> MapSceneNames();
// One of the six maps battles are played on (not the tutorial).
bool IsBattleMap(const std::string& sceneName);

// Builds one map scene: the map file's objects and navigation mesh, the "Characters" root, the battle
// pools and pick-up spawners, and what `content` adds. Answers false (logged) when the file cannot be
// loaded; the scene then holds only the root and the pools.
bool BuildMapScene(const std::string& sceneName, MapContent content = MapContent::Battle);

// Registers every map scene with the scene registry (again registering replaces the builders).
void RegisterMapScenes(MapContent content = MapContent::Battle);

}  // namespace Script::Content
