#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Tutorial {

// A tutorial target that reacts to the player's bullets. Each flag adds one reaction; a hit runs them in
// this order: the hit animation, the aiming hint, then the controller's upper or lower target.
class HitableObjectTutorial : public engine::Component {
  public:
    static constexpr const char* HitTrigger = "Hit";

    // Editor-set.
    bool runAnimationOnHit = false;
    engine::Ref<engine::Animator> animator;
    bool runHelperUseAiming = false;
    bool runHelperUpperTarget = false;
    bool runHelperDownTarget = false;

    // Called by a bullet that hits the object carrying it.
    void HitObject();
};

}  // namespace Script::Tutorial
