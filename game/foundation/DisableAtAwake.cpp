/*
 * Deactivates the whole object that carries it, not just this component.
 */
#include "game/foundation/DisableAtAwake.h"

#include "engine/core/GameObject.h"

namespace Script::Utils {

void DisableAtAwake::Awake() {
    GetGameObject().SetActive(false);
}

}  // namespace Script::Utils
