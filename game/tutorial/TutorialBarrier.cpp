/*
 * On the first opened event, disables the colliders found from its own object downwards; other
 * events and repeats change nothing.
 */
#include "game/tutorial/TutorialBarrier.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Script::Tutorial {

void TutorialBarrier::OnAnimationEvent(std::string_view name) {
    if (name != OpenedEvent || _open) {
        return;
    }
    _open = true;
    for (engine::Collider* collider : GetGameObject().GetComponentsInChildren<engine::Collider>(true)) {
        collider->SetEnabled(false);
    }
}

}  // namespace Script::Tutorial
