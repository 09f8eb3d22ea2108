#pragma once

namespace Script::Content {

// The scene the game starts in.
inline constexpr const char* EntrySceneName = "SceneLoader";

// What the platform runs once per process at application start, before the first scene loads (the
// device's vibrator).
void InitializeServices();
// The in-app store stand-in's catalogue: every product of the game under its Android store id.
void RegisterStoreCatalogue();

// Registers every scene and object template the game is made of (what an editor would hold).
void RegisterGameContent();

}  // namespace Script::Content
