#include "game/tutorial/ShowSolutionReloadingOnCharacterDead.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/tutorial/ShowSolutionReloadingButton.h"

namespace Script::Tutorial {

void ShowSolutionReloadingOnCharacterDead::Start() {
    _dependencies = GetComponent<Characters::CharacterDependencies>();
    if (!_dependencies) {
        engine::Log::Error("[ShowSolutionReloadingOnCharacterDead] {0} has no character hub.", Name());
        return;
    }
    // The hub drops its handlers when it is destroyed, and this component lives on the hub's object.
    _dependencies->IsDead.Changed += [](bool dead) {
        if (dead && ShowSolutionReloadingButton::instance) {
            ShowSolutionReloadingButton::instance->Show();
        }
    };
}

}  // namespace Script::Tutorial
