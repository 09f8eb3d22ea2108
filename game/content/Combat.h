#pragma once

#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Script::Content {

// Resource paths of the pooled combat objects.
inline constexpr const char* GrenadeTemplate = "Grenade";
inline constexpr const char* ExplosionTemplate = "Explosion";

// Reach of an explosion's volume: beyond 1000 / 120 units an explosion deals nothing.
inline constexpr float ExplosionRadius = 8.5f;

// Registers the thrown grenade, the explosion and the four pick-up templates.
void RegisterCombatTemplates();

// The battle's pools, each with one free instance whose name is its template's path, and the pick-up
// registry, under `parent` (a root of the scene being built when null).
void BuildBattlePools(engine::Transform* parent = nullptr);

// Gives a loaded map's objects their battle components: each jump zone (tagged "JumpObstacle") an
// obstacle marker whose look objects are the zone's children, and each pick-up spawner under "PickUps"
// its spawner, of the kind and count its properties give. A spawner whose properties name a "mode"
// (the flag's, in flag capture) is hidden in every other mode, and places nothing there.
void InstallMapCombatObjects(const std::vector<engine::GameObject*>& mapRoots);

}  // namespace Script::Content
