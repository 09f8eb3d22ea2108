#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace Script::Characters {

class CharacterDependencies;

// Keeps the live-character registry in step with the character: registered once per activation (as soon
// as the battle map's registry exists), removed on death and when the character is disabled.
class CharacterActivity : public engine::Component {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnDeadChanged(bool dead);

    engine::Ref<CharacterDependencies> _dependencies;
    // The pending registration poll.
    engine::rx::Disposable _addDisposable;
};

}  // namespace Script::Characters
