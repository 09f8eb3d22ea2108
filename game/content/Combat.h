#pragma once

namespace engine {
class Transform;
}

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

}  // namespace Script::Content
