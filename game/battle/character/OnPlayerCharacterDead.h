#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Player {

// The main player's reaction to its own death, on the main player's template. Offline, a battle without
// respawns ends as a loss and goes back to the hangar 3 s later; with respawns only the dead character's
// network view goes (the spawner brings the player back). Online, this client removes its own dead
// character from the room 3 s later. On the tutorial map nothing is counted or reported: the tutorial
// restarts its map by itself.
//
// Every new 3 s step replaces the pending one; the pending step ends with the component.
class OnPlayerCharacterDead : public engine::Component {
  public:
    static constexpr double StepDelaySeconds = 3.0;

    // Online: removes its own object from the room first. Then the hangar through the loader.
    void ExitToHangar();

    void Start() override;
    void OnDestroy() override;

  private:
    void OnDead();
    // Replaces the pending step with `step`, run 3 s from now on this component.
    void Schedule(void (OnPlayerCharacterDead::*step)());
    void DestroyNetworkView();
    void DestroyOverNetwork();

    engine::rx::Disposable _onCharacterDeadDisposable;
    engine::Ref<Characters::CharacterDependencies> _dependencies;
};

}  // namespace Script::Player
