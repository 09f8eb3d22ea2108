#include "game/content/GameContent.h"

#include "engine/core/Scene.h"

namespace Script::Content {

void RegisterGameContent() {
    // The loader scene holds nothing yet: the start-up road grows into it.
    engine::SceneRegistry::Register(EntrySceneName, [] { engine::GameObject::Create("SceneLoader"); });
}

}  // namespace Script::Content
