#include "game/content/GameContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/content/Characters.h"
#include "game/content/Maps.h"

namespace Script::Content {

void RegisterGameContent() {
    // The loader scene holds nothing yet: the start-up road grows into it.
    engine::SceneRegistry::Register(EntrySceneName, [] {
        engine::GameObject::Create("SceneLoader");
        // The quit signal lives from the first scene on, before any backend call.
        engine::GameObject::Create("GlobalCancellationToken")
            .AddComponent<Managers::GlobalCancellationToken>();
    });
    RegisterCharacters();
    RegisterMapScenes();
}

}  // namespace Script::Content
