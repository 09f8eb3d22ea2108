#pragma once

namespace Script::Content {

// Paths of the hangar scene's objects, from its UI root.
inline constexpr const char* HangarRootName = "HangarUi";
inline constexpr const char* HangarMainMenuPath = "HangarUi/MainMenu";
inline constexpr const char* HangarHeaderPath = "HangarUi/Header";
inline constexpr const char* HangarOverlayPath = "HangarUi/BackendOperation";
inline constexpr const char* HangarConnectionScreenPath = "HangarUi/ConnectionToBackEnd";

// Registers the hangar scene "SceneHangar": the screen root with the screens built so far (main menu,
// header with the profile widgets, the backend operation overlay and the connection screen).
void RegisterHangarScene();

}  // namespace Script::Content
