/*
 * Keeps the shared instance pointing at the latest awakened holder and clears its values on
 * destroy.
 */
#include "game/battle/controls/PlayerMovementAxises.h"

namespace Script::Player {

engine::Ref<PlayerMovementAxises> PlayerMovementAxises::instance;

void PlayerMovementAxises::Awake() {
    instance = this;
}

void PlayerMovementAxises::OnDestroy() {
    axises.Clear();
    motionStickStartPoint.Clear();
    // A newer holder's registration must survive.
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Player
