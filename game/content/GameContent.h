#pragma once

namespace Script::Content {

// The scene the game starts in.
inline constexpr const char* EntrySceneName = "SceneLoader";

// Registers every scene and object template the game is made of (what an editor would hold).
void RegisterGameContent();

}  // namespace Script::Content
