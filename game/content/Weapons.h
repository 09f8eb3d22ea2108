#pragma once

#include <string>

namespace Script::Content {

// The folder of the weapon templates; a weapon's template is this + its catalogue PrefabName.
inline constexpr const char* WeaponsFolder = "Weapons/";

// Bullets leave the muzzle at this speed and fly for this long (metres per second, seconds).
inline constexpr float BulletSpeed = 150.f;
inline constexpr float BulletLifetime = 0.6f;

// Registers the template of every catalogue weapon under "Weapons/" + its PrefabName.
void RegisterWeapons();

}  // namespace Script::Content
