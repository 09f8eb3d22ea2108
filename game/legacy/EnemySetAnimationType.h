#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Enemy {

// Picks the animation set of an enemy when its scene starts, through the animator of the character hub
// on the same object: a random one of the three, or `animationType` when `setRandom` is off.
class EnemySetAnimationType : public engine::Component {
  public:
    static constexpr const char* AnimationTypeParameter = "AnimationType";
    static constexpr int AnimationTypeCount = 3;

    // Editor-set.
    int animationType = 0;
    bool setRandom = true;

    void Start() override;

  private:
    engine::Ref<Characters::CharacterDependencies> _dependencies;
};

}  // namespace Script::Enemy
