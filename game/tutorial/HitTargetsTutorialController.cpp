/*
 * Collects the two target hits as flags and opens the barrier on the call that completes the pair.
 * HitableObjectTutorial reaches it through the static instance, which Awake sets and OnDestroy
 * clears.
 */
#include "game/tutorial/HitTargetsTutorialController.h"

#include "game/foundation/UiSetterUtils.h"

namespace Script::Tutorial {

engine::Ref<HitTargetsTutorialController> HitTargetsTutorialController::instance;

void HitTargetsTutorialController::Awake() {
    instance = this;
}

void HitTargetsTutorialController::OnDestroy() {
    // Another controller may have registered since, so this one clears only its own registration.
    if (instance == this) {
        instance.Reset();
    }
}

void HitTargetsTutorialController::HitUpTarget() {
    _hitUpTarget = true;
    AllowContinueTutorial();
}

void HitTargetsTutorialController::HitDownTarget() {
    _hitDownTarget = true;
    AllowContinueTutorial();
}

void HitTargetsTutorialController::AllowContinueTutorial() {
    if (!_hitDownTarget || !_hitUpTarget || _opened) {
        return;
    }
    if (barrierAnimator) {
        barrierAnimator->SetTrigger(OpenTrigger);
    }
    if (triggerShowHitTargetsMessageBox) {
        Utils::UiSetterUtils::SetShow(*triggerShowHitTargetsMessageBox, false);
    }
    _opened = true;
}

}  // namespace Script::Tutorial
