#pragma once

namespace Script::Content {

// Paths of the battle menus' objects, from their root objects, in every map scene (the battle maps
// and the tutorial map).

// The pause button, on a canvas of its own that lies over the open menu.
inline constexpr const char* PauseButtonRootName = "PauseButtonCanvas";
inline constexpr const char* PauseButtonPath = "PauseButtonCanvas/ButtonPause";

// The pause menu: its canvas (disabled while the menu is closed) carries UiPauseMenu.
inline constexpr const char* PauseMenuRootName = "PauseMenu";
inline constexpr const char* PauseMenuPanelPath = "PauseMenu/Panel";
inline constexpr const char* PauseMenuResumePath = "PauseMenu/Panel/ButtonResume";
inline constexpr const char* PauseMenuResumeLabelPath = "PauseMenu/Panel/ButtonResume/Text";
inline constexpr const char* PauseMenuExitPath = "PauseMenu/Panel/ButtonExit";
inline constexpr const char* PauseMenuExitLabelPath = "PauseMenu/Panel/ButtonExit/Text";
inline constexpr const char* PauseMenuVibrationPath = "PauseMenu/Panel/ButtonVibration";
inline constexpr const char* PauseMenuVibrationOnPath = "PauseMenu/Panel/ButtonVibration/ImageOn";
inline constexpr const char* PauseMenuVibrationOffPath = "PauseMenu/Panel/ButtonVibration/ImageOff";
inline constexpr const char* PauseMenuSoundPath = "PauseMenu/Panel/ButtonSound";
inline constexpr const char* PauseMenuSoundOnPath = "PauseMenu/Panel/ButtonSound/ImageOn";
inline constexpr const char* PauseMenuSoundOffPath = "PauseMenu/Panel/ButtonSound/ImageOff";

// The result window: its canvas (disabled until the match is decided) carries UiMatchResult and the
// animation that plays when it shows.
inline constexpr const char* MatchResultRootName = "MatchResult";
inline constexpr const char* MatchResultWinPath = "MatchResult/WinWindow";
inline constexpr const char* MatchResultWinLabelPath = "MatchResult/WinWindow/Message";
inline constexpr const char* MatchResultLosePath = "MatchResult/LoseWindow";
inline constexpr const char* MatchResultLoseLabelPath = "MatchResult/LoseWindow/Message";
// The state the result window's animator plays when the window shows.
inline constexpr const char* MatchResultShowState = "Show";

// Adds the pause button, the pause menu and the result window to the scene being built.
void BuildBattleMenus();

}  // namespace Script::Content
