#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Characters {
class CharacterMovements;
}

namespace Script::Player {

// Steers the own main player's character from the HUD's two axis holders: the movement stick's
// direction, taken in the character's frame, walks it, and the look finger's horizontal pixels turn it.
// In the editor the keyboard's "Horizontal" and "Vertical" axes win over the stick while either is
// pressed. On a character that another client owns it disables itself.
class PlayerMovementInput : public engine::Component {
  public:
    void Awake() override;
    void Update() override;

  private:
    engine::Ref<Characters::CharacterMovements> _characterMovements;
    // The very first frame is passed over: the HUD may not have sent anything yet.
    bool _skip = true;
};

}  // namespace Script::Player
