#pragma once

#include <string>
#include <vector>

namespace Script::Content {

// A map's file is assets/maps/<scene name>.json.
inline constexpr const char* MapAssetFolder = "maps/";
// The root object every spawned character is parented under.
inline constexpr const char* CharactersRootName = "Characters";

// The tutorial map, then the six battle maps, by scene name.
std::vector<std::string> MapSceneNames();

// Builds one map scene: the map file's objects and navigation mesh, then the "Characters" root.
// Answers false (logged) when the file cannot be loaded; the scene then holds only the root.
bool BuildMapScene(const std::string& sceneName);

// Registers every map scene with the scene registry.
void RegisterMapScenes();

}  // namespace Script::Content
