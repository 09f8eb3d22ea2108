/*
 * Registers the holder as the shared instance and clears both values on destroy.
 */
#include "game/battle/controls/PlayerLookAxis.h"

namespace Script::Player {

engine::Ref<PlayerLookAxis> PlayerLookAxis::instance;

void PlayerLookAxis::Awake() {
    instance = this;
}

void PlayerLookAxis::OnDestroy() {
    axises.Clear();
    motionStickStartPoint.Clear();
    // A later holder may have taken over.
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Player
