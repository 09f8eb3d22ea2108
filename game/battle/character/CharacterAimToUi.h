#pragma once

#include "engine/core/Object.h"
#include "game/battle/character/MainPlayerHudBinder.h"

namespace Script::Player {

// The aim button's click toggles the main player's sight view, refused while dead, jumping, healing,
// locked by healing or swinging a grenade.
class CharacterAimToUi : public MainPlayerHudBinder {
  public:
    CharacterAimToUi() : MainPlayerHudBinder(false) {}

    void OnAimButtonClick();

  protected:
    void Bind() override;

  private:
    engine::Ref<Characters::CharacterDependencies> _dependencies;
};

}  // namespace Script::Player
