#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Bot {

// Removes a dead bot's object 3 s after its death, so the body lies for a moment and then goes. A second
// death restarts the wait; coming back to life cancels it. The wait ends with the component.
class OnBotCharacterDead : public engine::Component {
  public:
    static constexpr double DestroyDelaySeconds = 3.0;

    void Start() override;
    void OnDestroy() override;

  private:
    void OnDeadChanged(bool dead);

    engine::Ref<Characters::CharacterDependencies> _dependencies;
    engine::rx::Disposable _destroyDisposable;
};

}  // namespace Script::Bot
