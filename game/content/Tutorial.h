#pragma once

#include <vector>

namespace engine {
class GameObject;
}

namespace Script::Content {

// Objects of the tutorial map. The map file places the targets, the barrier and the two trigger zones;
// BuildTutorialScene puts the tutorial's components on them and adds the tutorial's own canvas (message
// box and the two hints over the aim and reload buttons). Paths are from the scene's root objects.

// Both must be hit to open the barrier; the lower one, the easy first, also shows the aim hint.
inline constexpr const char* TutorialTargetLowerPath = "HitTargets/TargetLower";
inline constexpr const char* TutorialTargetUpperPath = "HitTargets/TargetUpper";
// Closed, its collider blocks the passage north; open, the collider is off.
inline constexpr const char* TutorialBarrierName = "Barrier";
// Shows the message box while the player stands in front of the closed barrier; hidden once it opens.
inline constexpr const char* TutorialMessageTriggerName = "HitTargetsMessageTrigger";
// Entering it finishes the tutorial.
inline constexpr const char* TutorialFinishTriggerName = "FinishTrigger";
// The scene object of the targets' controller.
inline constexpr const char* TutorialControllerName = "HitTargetsTutorialController";

// The tutorial's canvas and what it holds.
inline constexpr const char* TutorialCanvasName = "TutorialCanvas";
inline constexpr const char* TutorialMessageBoxPath = "TutorialCanvas/MessageBox";
inline constexpr const char* TutorialMessageTextPath = "TutorialCanvas/MessageBox/Text";
// The aim hint: a highlight over the aim button and a dark fader over the rest of the screen.
inline constexpr const char* TutorialAimingHintPath = "TutorialCanvas/AimingHint";
inline constexpr const char* TutorialAimingHintButtonPath = "TutorialCanvas/AimingHint/Button";
inline constexpr const char* TutorialAimingHintFaderPath = "TutorialCanvas/AimingHint/Fader";
// The reload hint over the reload button.
inline constexpr const char* TutorialReloadingHintPath = "TutorialCanvas/ReloadingHint";

// Puts the tutorial's components on the map file's objects among `roots` (the map's root objects) and
// builds the tutorial canvas. Answers false (logged) when an object the tutorial needs is missing; what
// could be built stays.
bool BuildTutorialScene(const std::vector<engine::GameObject*>& roots);

}  // namespace Script::Content
