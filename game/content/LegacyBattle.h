#pragma once

#include <string>

namespace Script::Content {

inline constexpr int LegacyBattleSceneCount = 6;
inline constexpr const char* LegacyEnemiesRegistryName = "ActiveEnemiesManager";
inline constexpr const char* LegacyGolemTemplate = "Legacy/Enemies/GolemBoss";
inline constexpr const char* LegacyMageTemplate = "Legacy/Enemies/MageBoss";
inline constexpr const char* LegacyTurtleTemplate = "Legacy/Enemies/Turtle";
// The turtles a level may field at once (the scene supplies this pool's limit).
inline constexpr int LegacyTurtleLimit = 8;

// "BattleScene1".."BattleScene6", the earlier game's levels by number (1-based).
std::string LegacyBattleSceneName(int number);

// The earlier game's medal and enemy templates and its levels "BattleScene1".."BattleScene6": the
// enemies registry, the seven medal pools and the three enemy pools, each pool placed with one child.
void RegisterLegacyBattleScenes();

}  // namespace Script::Content
