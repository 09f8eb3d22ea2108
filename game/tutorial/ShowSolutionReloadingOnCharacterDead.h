#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Tutorial {

// Sits on a character: when it dies, the reload hint (when the scene has one) is shown.
class ShowSolutionReloadingOnCharacterDead : public engine::Component {
  public:
    void Start() override;

  private:
    engine::Ref<Characters::CharacterDependencies> _dependencies;
};

}  // namespace Script::Tutorial
