#pragma once

#include "engine/core/Object.h"
#include "game/tutorial/ShowSolution.h"

namespace Script::Tutorial {

// The hint over the reload button, shown when the character carrying ShowSolutionReloadingOnCharacterDead
// dies.
class ShowSolutionReloadingButton : public ShowSolution {
  public:
    // The scene's hint from its Awake until it is destroyed (null otherwise).
    static engine::Ref<ShowSolutionReloadingButton> instance;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Tutorial
