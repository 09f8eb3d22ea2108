#pragma once

#include "engine/core/Object.h"
#include "game/battle/character/MainPlayerHudBinder.h"

namespace Script::Characters {
class CharacterHealth;
}

namespace Script::Player {

// The main player's health and armour bars and kit counter; the first-aid button shows while he is hurt
// and carries a kit, and its click uses one.
class CharacterHealthToUiAsMainPlayer : public MainPlayerHudBinder {
  public:
    CharacterHealthToUiAsMainPlayer() : MainPlayerHudBinder(false) {}

    void OnFirstAidButtonClick();

  protected:
    void Bind() override;
    void UnbindCharacter() override;

  private:
    void OnHealthPercentChanged(float value);
    void OnArmorPercentChanged(float value);
    void OnFirstAidCountChanged(int value);
    void ShowFirstAidButton();

    engine::Ref<Characters::CharacterHealth> _health;
};

}  // namespace Script::Player
