#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Tutorial {

// On the tutorial's player character: its death shows the lose window and, RestartSeconds later, loads
// the active scene again through the loader. The death decides no match: no result is set on the battle
// record, so no loss is counted and no fight result is reported. The soldier template is shared with the
// battle maps, so it acts only while the current battle is the tutorial.
class RestartCurrentLevelOnCharacterDead : public engine::Component {
  public:
    static constexpr double RestartSeconds = 3.0;

    void Start() override;
    void OnDestroy() override;

  private:
    void OnDeadChanged(bool dead);

    engine::Ref<Characters::CharacterDependencies> _dependencies;
    engine::rx::Disposable _reloadDisposable;
};

}  // namespace Script::Tutorial
