#pragma once

namespace Script::Content {

// The battle camera of every map scene: tagged "MainCamera", with the camera controller.
inline constexpr const char* BattleCameraName = "BattleCamera";

// The screen-space canvas of the passive battle displays (nothing on it catches a press) and the paths
// of its parts, for the UI driver.
inline constexpr const char* BattleViewCanvasName = "BattleView";
inline constexpr const char* AimingMaskPath = "BattleView/AimingMask";
inline constexpr const char* AimingMaskDefaultPath = "BattleView/AimingMask/Default";
inline constexpr const char* AimingMaskSniperPath = "BattleView/AimingMask/Sniper";
inline constexpr const char* CaptureFlagPanelPath = "BattleView/CaptureFlagPanel";
inline constexpr const char* CaptureFlagTimerPath = "BattleView/CaptureFlagPanel/Timer";
inline constexpr const char* CaptureFlagTeamAScorePath = "BattleView/CaptureFlagPanel/TeamAScore";
inline constexpr const char* CaptureFlagTeamBScorePath = "BattleView/CaptureFlagPanel/TeamBScore";
inline constexpr const char* CaptureFlagTeamABarPath = "BattleView/CaptureFlagPanel/TeamABar";
inline constexpr const char* CaptureFlagTeamBBarPath = "BattleView/CaptureFlagPanel/TeamBBar";
inline constexpr const char* CaptureFlagTeamAFlagPath = "BattleView/CaptureFlagPanel/TeamAFlag";
inline constexpr const char* CaptureFlagTeamBFlagPath = "BattleView/CaptureFlagPanel/TeamBFlag";
inline constexpr const char* PlayerNamePath = "BattleView/PlayerName";
inline constexpr const char* FadeoutPath = "BattleView/Fadeout";
inline constexpr const char* ConnectionToBackEndPath = "BattleView/ConnectionToBackEnd";
inline constexpr const char* ConnectionToBackEndMessagePath = "BattleView/ConnectionToBackEnd/Message";

// Builds, at the root of the scene being built, the battle camera and the "BattleView" canvas with the
// aiming overlays, the flag-capture panel, the player's name, the fading cover and the backend-connection
// panel. Every map scene has them (the battle maps and the tutorial map).
void BuildBattleView();

}  // namespace Script::Content
