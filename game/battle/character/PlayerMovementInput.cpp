/*
 * Turns the on-screen stick and look axis into movement, turning and animation of the own
 * character, once per update. Awake disables the component on another client's character and
 * otherwise finds the movement component that Update drives.
 */
#include "game/battle/character/PlayerMovementInput.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterMovements.h"
#include "game/battle/character/MainPlayerHudBinder.h"
#include "game/battle/controls/PlayerLookAxis.h"
#include "game/battle/controls/PlayerMovementAxises.h"

namespace Script::Player {

void PlayerMovementInput::Awake() {
    if (MainPlayerHudBinder::IsOtherClientsCharacter(GetComponent<Characters::CharacterDependencies>())) {
        SetEnabled(false);
        // Leaves _characterMovements empty, so Update moves nothing even if the component is
        // enabled again.
        return;
    }
    _characterMovements = GetComponent<Characters::CharacterMovements>();
}

void PlayerMovementInput::Update() {
    // A set flag costs exactly one update and clears itself.
    if (_skip) {
        _skip = false;
        return;
    }
    if (!_characterMovements) {
        return;
    }

    engine::Vector2 stick = PlayerMovementAxises::instance ? PlayerMovementAxises::instance->axises.Value()
                                                           : engine::Vector2::Zero();
    if (engine::Application::IsEditor()) {
        const engine::Vector2 keys{engine::Input::GetAxisRaw("Horizontal"),
                                   engine::Input::GetAxisRaw("Vertical")};
        // Idle keys leave the stick's value in place.
        if (std::fabs(keys.x) >= 0.01f || std::fabs(keys.y) >= 0.01f) {
            stick = keys;
        }
    }
    const float look = PlayerLookAxis::instance ? PlayerLookAxis::instance->axises.Value().x : 0.f;

    // Relative to where the character faces, and of full length: a push of (0.3, 0.4) has length
    // 0.5 but moves like a full one, while Animating below gets the raw values.
    const engine::Vector3 direction = GetTransform().TransformDirection({stick.x, 0.f, stick.y}).Normalized();
    _characterMovements->Move(direction.x, direction.z);
    _characterMovements->Turn(look);
    _characterMovements->Animating(stick.x, stick.y);
}

}  // namespace Script::Player
