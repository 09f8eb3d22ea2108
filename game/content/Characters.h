#pragma once

#include <memory>

namespace engine {
class AnimatorController;
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace Script::Content {

// The network object templates of the battle's soldiers.
inline constexpr const char* MainPlayerTemplate = "MainPlayer";
inline constexpr const char* AiPlayerTemplate = "AiPlayer";
// The battle HUD's movement stick and look area, with their axis holders, and the damage numbers.
inline constexpr const char* TouchControlsTemplate = "Hud/TouchControls";
// Damage numbers that can be on the screen at once.
inline constexpr int DamageValueLabels = 8;

// The physics layer of living characters (the dead move to "Default").
inline constexpr const char* ShootableLayerName = "Shootable";
// The tag of everything bullets may hurt.
inline constexpr const char* ShootableTag = "Shootable";

// Soldier body: a capsule standing on the object's origin.
inline constexpr float SoldierHeight = 1.8f;
inline constexpr float SoldierRadius = 0.35f;

// The jump clip; its end raises "JumpCompleted".
inline constexpr float JumpClipLength = 0.9f;
inline constexpr float ThrowGrenadeClipLength = 0.5f;
inline constexpr float DeathClipLength = 1.5f;

// The float property of the soldier material that sets its outline width.
inline constexpr const char* OutlineWidthProperty = "_OutlineWidth";

// The material of the soldiers' parts and carried flag (one, shared; renderers take their own copy
// when they change it).
std::shared_ptr<engine::Material> CharacterMaterial();

// The animator table every soldier plays (one instance, shared).
std::shared_ptr<const engine::AnimatorController> SoldierAnimatorController();

// Registers "MainPlayer", "AiPlayer", their weapons and appearance parts ("Bodies/..", "Legs/..",
// "Hats/..", "Heads/.."), the touch controls and the layer "Shootable".
void RegisterCharacters();

// Gives `root` a soldier's weapon mount, skeleton and the four appearance part holders, as every
// battle soldier has them (the hangar's preview soldier too).
void BuildSoldierLook(engine::GameObject& root);

}  // namespace Script::Content
