#pragma once

#include "engine/core/Object.h"
#include "game/battle/character/MainPlayerHudBinder.h"

namespace Script::Characters {
class CharacterJumpObstacle;
}

namespace Script::Player {

// The jump button shows exactly while the main player may jump the obstacle he faces; its click jumps.
class CharacterJumpObstacleToUi : public MainPlayerHudBinder {
  public:
    CharacterJumpObstacleToUi() : MainPlayerHudBinder(true) {}

    void OnJumpButtonClick();

  protected:
    void Bind() override;
    void UnbindCharacter() override;

  private:
    void OnJumpAllowedChanged(bool allowed);

    engine::Ref<Characters::CharacterDependencies> _dependencies;
    engine::Ref<Characters::CharacterJumpObstacle> _jump;
};

}  // namespace Script::Player
