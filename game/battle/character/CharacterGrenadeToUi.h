#pragma once

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/battle/character/MainPlayerHudBinder.h"

namespace Script::Characters {
class CharacterGrenade;
}

namespace Script::Player {

// The grenade button holds a grenade ready while pressed and throws it when released; the cancel button
// puts a held grenade away. The grenade button shows while the main player carries a grenade, except
// for a short cooldown after each throw.
//
// A press that ends without a release on the button (the finger slid off it) puts the grenade away, and
// so does a swing that the character ends by itself (a jump, a reload, healing): no grenade leaves the
// hand without a release the player made while holding it.
class CharacterGrenadeToUi : public MainPlayerHudBinder {
  public:
    // After a throw the grenade button stays hidden this long.
    static constexpr double ThrowCooldownSeconds = 1.5;

    CharacterGrenadeToUi() : MainPlayerHudBinder(true) {}

    // The grenade button pressed.
    void OnGrenadeButtonDown();
    // The grenade button released on it.
    void OnGrenadeButtonUp();
    // The cancel button clicked.
    void OnCancelButtonUp();

    bool IsSwinging() const { return _grenadeSwinging; }
    bool IsCanceled() const { return _grenadeCanceled; }

  protected:
    void Bind() override;
    void UnbindCharacter() override;

  private:
    void OnGrenadeButtonHold(bool holding);
    void OnSwingingChanged(bool swinging);
    void OnGrenadeCountChanged(int count);
    void ShowGrenadeButtonAfterCooldown();
    void ShowGrenadeButton();
    void ShowCancelButton(bool value);

    engine::Ref<Characters::CharacterDependencies> _dependencies;
    engine::Ref<Characters::CharacterGrenade> _grenade;
    bool _grenadeCanceled = false;
    bool _grenadeSwinging = false;
    engine::rx::Disposable _cooldownDisposable;
};

}  // namespace Script::Player
