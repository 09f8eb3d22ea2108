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
// The enemies' starting health (they wear no armour).
inline constexpr int LegacyBossHealth = 3000;
inline constexpr int LegacyTurtleHealth = 500;

// The level's objects: the player's boosts, and the level canvas with its pause popup, ability panel,
// enemy bar and level-completed window with the roulette.
inline constexpr const char* LegacyPlayerName = "Player";
inline constexpr const char* LegacyLevelCanvasName = "LevelCanvas";
inline constexpr const char* LegacyPauseMenuPath = "LevelCanvas/PauseMenu";
inline constexpr const char* LegacyPauseButtonPath = "LevelCanvas/PauseMenu/ButtonPause";
inline constexpr const char* LegacyPausePopupPath = "LevelCanvas/PauseMenu/Popup";
inline constexpr const char* LegacyLeaveYesButtonPath = "LevelCanvas/PauseMenu/Popup/ButtonLeaveYes";
inline constexpr const char* LegacyLeaveNoButtonPath = "LevelCanvas/PauseMenu/Popup/ButtonLeaveNo";
inline constexpr const char* LegacyAbilityStatsPath = "LevelCanvas/AbilityStats";
inline constexpr const char* LegacyDamagePanelPath = "LevelCanvas/AbilityStats/DamagePanel";
inline constexpr const char* LegacyDamageSliderPath = "LevelCanvas/AbilityStats/DamagePanel/DamageSlider";
inline constexpr const char* LegacySloMoPanelPath = "LevelCanvas/AbilityStats/SloMoPanel";
inline constexpr const char* LegacySloMoSliderPath = "LevelCanvas/AbilityStats/SloMoPanel/SloMoSlider";
inline constexpr const char* LegacyEnemyHpPath = "LevelCanvas/EnemyHp";
inline constexpr const char* LegacyEnemyHpSliderPath = "LevelCanvas/EnemyHp/Slider";
inline constexpr const char* LegacyLevelCompletedName = "LevelCompleted";
inline constexpr const char* LegacyLevelCompletedPath = "LevelCanvas/LevelCompleted";
inline constexpr const char* LegacyRoulettePath = "LevelCanvas/LevelCompleted/Roulette";
inline constexpr const char* LegacyRouletteStripPath = "LevelCanvas/LevelCompleted/Roulette/Strip";
inline constexpr const char* LegacyRoulettePrizesPath = "LevelCanvas/LevelCompleted/PrizeBoard/Prizes";
inline constexpr const char* LegacyNextLevelButtonPath = "LevelCanvas/LevelCompleted/ButtonNext";

// "BattleScene1".."BattleScene6", the earlier game's levels by number (1-based).
std::string LegacyBattleSceneName(int number);

// The earlier game's medal and enemy templates and its levels "BattleScene1".."BattleScene6": the
// enemies registry, the seven medal pools and the three enemy pools, each pool placed with one child,
// the player's boosts and the level canvas.
void RegisterLegacyBattleScenes();

// The level is won: the level-completed window opens and its roulette runs; once the strip stops, the
// next-level button shows. A boss's death calls it.
void ShowLegacyLevelCompleted();

}  // namespace Script::Content
