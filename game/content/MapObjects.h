#pragma once

#include <vector>

namespace engine {
class GameObject;
class Transform;
struct Vector3;
}  // namespace engine

namespace Script::Content {

// Names of the small objects every battle map carries, under the root "MapObjects".
inline constexpr const char* MapObjectsRootName = "MapObjects";
inline constexpr const char* FlagModeBannerName = "FlagModeBanner";
inline constexpr const char* TeamModeBannerName = "TeamModeBanner";
inline constexpr const char* NewPlayerSignName = "NewPlayerSign";
inline constexpr const char* RunningAnimalName = "RunningChicken";
inline constexpr const char* BirdName = "Bird";

// Places the map's own objects (mode-only banners, the sign for new players, a bird and a running animal)
// beside the spawn points of `roots`, the map's loaded root objects.
void PlaceMapObjects(const std::vector<engine::GameObject*>& roots);

// A running animal under `parent`; it draws its paths from a random sequence of its own.
engine::GameObject& PlaceRunningAnimal(engine::Transform& parent, engine::Vector3 position);

}  // namespace Script::Content
