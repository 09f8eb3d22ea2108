#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Script::Characters {

class CharacterDependencies;

// Shows the flag on its carrier and drops it where the carrier dies. The flag pick-up and the team
// score are not part of it yet, so a character never comes to carry the flag and LoseFlag finds nothing
// to drop.
class CharacterFlagController : public engine::Component {
  public:
    // Editor-set: the flag shown on the character.
    engine::Ref<engine::GameObject> flag;

    // The character carries the flag.
    bool Picked() const { return _picked; }

    // On the carrier's death and when the component goes: hides the flag. Nothing when not carrying.
    void LoseFlag();

    void Start() override;
    void OnDestroy() override;

  private:
    engine::Ref<CharacterDependencies> _dependencies;
    bool _picked = false;
};

}  // namespace Script::Characters
