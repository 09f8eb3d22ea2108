/*
 * Turns one hit into the reactions whose flags are set. A missing animator only costs a warning
 * and a missing aiming hint is passed over, whereas a target flag without a controller in the
 * scene logs an error and records nothing.
 */
#include "game/tutorial/HitableObjectTutorial.h"

#include "engine/core/Log.h"
#include "game/tutorial/HitTargetsTutorialController.h"
#include "game/tutorial/ShowSolutionAimingButton.h"

namespace Script::Tutorial {

void HitableObjectTutorial::HitObject() {
    if (runAnimationOnHit) {
        if (animator) {
            animator->SetTrigger(HitTrigger);
        } else {
            engine::Log::Warning("[HitableObjectTutorial] {0} has no animator for its hit.", Name());
        }
    }
    if (runHelperUseAiming && ShowSolutionAimingButton::instance) {
        ShowSolutionAimingButton::instance->Show();
    }
    // A target with neither flag needs no controller, so it leaves before the lookup that would
    // log an error.
    if (!runHelperUpperTarget && !runHelperDownTarget) {
        return;
    }
    HitTargetsTutorialController* controller = HitTargetsTutorialController::instance.Get();
    if (controller == nullptr) {
        engine::Log::Error("[HitableObjectTutorial] {0} was hit, but the scene has no targets controller.",
                           Name());
        return;
    }
    if (runHelperUpperTarget) {
        controller->HitUpTarget();
    }
    if (runHelperDownTarget) {
        controller->HitDownTarget();
    }
}

}  // namespace Script::Tutorial
