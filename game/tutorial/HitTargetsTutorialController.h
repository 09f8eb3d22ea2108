#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Script::Tutorial {

// The barrier of the tutorial: it opens once both the upper and the lower target were hit, in either
// order, and then stays open (further hits change nothing). Opening also hides the zone that tells the
// player to hit the targets.
class HitTargetsTutorialController : public engine::Component {
  public:
    static constexpr const char* OpenTrigger = "Open";

    // The scene's controller from its Awake until it is destroyed (null otherwise).
    static engine::Ref<HitTargetsTutorialController> instance;

    // Editor-set.
    engine::Ref<engine::Animator> barrierAnimator;
    engine::Ref<engine::GameObject> triggerShowHitTargetsMessageBox;

    void HitUpTarget();
    void HitDownTarget();
    // Opens the barrier when both targets are hit and it is not open yet.
    void AllowContinueTutorial();

    bool HitDownTargetFlag() const { return _hitDownTarget; }
    bool HitUpTargetFlag() const { return _hitUpTarget; }
    bool Opened() const { return _opened; }

    void Awake() override;
    void OnDestroy() override;

  private:
    bool _hitDownTarget = false;
    bool _hitUpTarget = false;
    bool _opened = false;
};

}  // namespace Script::Tutorial
