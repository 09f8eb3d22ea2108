#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Script::Content {

// The battle HUD of every map scene (the battle maps and the tutorial map): one screen-space canvas at
// the scene's root with the movement stick and look area, the damage numbers, the main player's
// buttons and his counters. Paths are from the scene root, as the UI driver names objects.
namespace BattleHudPaths {
inline constexpr const char* Canvas = "BattleHud";
// The map scene's event system, built beside the canvas.
inline constexpr const char* EventSystem = "EventSystem";

// The touch controls: the left half moves the soldier, the right half turns him.
inline constexpr const char* MoveArea = "BattleHud/MoveArea";
inline constexpr const char* LookArea = "BattleHud/LookArea";
inline constexpr const char* DamageValues = "BattleHud/DamageValues";

// The buttons, all on the right half of the screen.
inline constexpr const char* AimButton = "BattleHud/AimButton";
inline constexpr const char* FireButton = "BattleHud/FireButton";
inline constexpr const char* ReloadButton = "BattleHud/ReloadButton";
inline constexpr const char* GrenadeButton = "BattleHud/GrenadeButton";
inline constexpr const char* GrenadeCancelButton = "BattleHud/GrenadeCancelButton";
inline constexpr const char* JumpButton = "BattleHud/JumpButton";
inline constexpr const char* FirstAidButton = "BattleHud/FirstAidButton";

// The counters; each path names the object with the text label (or the bars' images).
inline constexpr const char* AmmoCounter = "BattleHud/AmmoCounter";
inline constexpr const char* GrenadeCounter = "BattleHud/GrenadeCounter";
inline constexpr const char* FirstAidCounter = "BattleHud/FirstAidCounter";
inline constexpr const char* PlayerHealth = "BattleHud/PlayerHealth";
inline constexpr const char* PlayerHealthBar = "BattleHud/PlayerHealth/Hp";
inline constexpr const char* PlayerArmorBar = "BattleHud/PlayerHealth/Armor";
inline constexpr const char* PlayerArmorBackground = "BattleHud/PlayerHealth/ArmorBg";
inline constexpr const char* PlayerArmorIcon = "BattleHud/PlayerHealth/ArmorIcon";
// The reload ring: the locator's object, and its image (shown only while reloading).
inline constexpr const char* ReloadProgress = "BattleHud/ReloadProgress";
inline constexpr const char* ReloadProgressRing = "BattleHud/ReloadProgress/Ring";
}  // namespace BattleHudPaths

// Builds the battle HUD and its event system at the root of the scene being built (or the active one) and
// answers its canvas.
engine::GameObject& BuildBattleHud();

// The movement stick, the look area and the damage numbers under `root` (which carries the canvas).
void BuildTouchControls(engine::GameObject& root);

// The touch controls alone, on a screen-space canvas of their own, for scenes without the full HUD.
engine::GameObject& CreateTouchControls(engine::Transform* parent = nullptr);

}  // namespace Script::Content
