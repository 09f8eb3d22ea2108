#include "game/battle/character/CharacterGrenadeToUi.h"

#include <fmt/format.h>

#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/hud/GrenadeButtonLocator.h"
#include "game/battle/hud/GrenadeCancelButtonLocator.h"
#include "game/battle/hud/UiGrenadeCounter.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Player {

using Ui::Battle::Hud::GrenadeButtonLocator;
using Ui::Battle::Hud::GrenadeCancelButtonLocator;
using Ui::Battle::Hud::UiGrenadeCounter;

void CharacterGrenadeToUi::Bind() {
    _dependencies = Hub();
    _grenade = GetComponent<Characters::CharacterGrenade>();
    Characters::CharacterDependencies* hub = _dependencies.Get();
    Characters::CharacterGrenade* grenade = _grenade.Get();
    if (hub == nullptr || grenade == nullptr) {
        return;
    }

    Utils::Input::VardleButtonBase* button = GrenadeButtonLocator::InstanceButton();
    Buttons().OnDown(button, this, &CharacterGrenadeToUi::OnGrenadeButtonDown);
    Buttons().OnUp(button, this, &CharacterGrenadeToUi::OnGrenadeButtonUp);
    Buttons().OnHold(button, this, &CharacterGrenadeToUi::OnGrenadeButtonHold);
    Buttons().OnUp(GrenadeCancelButtonLocator::InstanceButton(), this,
                   &CharacterGrenadeToUi::OnCancelButtonUp);

    hub->IsSwingingGrenade.Changed += {this, &CharacterGrenadeToUi::OnSwingingChanged};
    grenade->CurrentGrenadeCount.Changed += {this, &CharacterGrenadeToUi::OnGrenadeCountChanged};
    // The count may still be set after this start (the look and counts are installed in the same
    // frame), hence the second look once the cooldown has passed.
    ShowGrenadeButton();
    ShowGrenadeButtonAfterCooldown();
    OnGrenadeCountChanged(grenade->CurrentGrenadeCount.Value());
    // Nothing is held yet: this only settles the flags and the cancel button.
    OnCancelButtonUp();
}

void CharacterGrenadeToUi::UnbindCharacter() {
    _cooldownDisposable.Dispose();
    if (Characters::CharacterDependencies* hub = _dependencies.Get()) {
        hub->IsSwingingGrenade.Changed -= {this, &CharacterGrenadeToUi::OnSwingingChanged};
    }
    if (Characters::CharacterGrenade* grenade = _grenade.Get()) {
        grenade->CurrentGrenadeCount.Changed -= {this, &CharacterGrenadeToUi::OnGrenadeCountChanged};
    }
}

void CharacterGrenadeToUi::OnGrenadeButtonDown() {
    _grenadeCanceled = false;
    Characters::CharacterGrenade* grenade = _grenade.Get();
    if (grenade != nullptr && grenade->StartGrenadeSwing()) {
        _grenadeSwinging = true;
        ShowCancelButton(true);
    }
}

void CharacterGrenadeToUi::OnGrenadeButtonUp() {
    Characters::CharacterGrenade* grenade = _grenade.Get();
    const Characters::CharacterDependencies* hub = _dependencies.Get();
    if (_grenadeCanceled || !_grenadeSwinging || grenade == nullptr || hub == nullptr) {
        return;
    }
    // Cleared before the throw, whose end of the swing must not read as the character cancelling it.
    _grenadeSwinging = false;
    grenade->StartGrenadeFly(true, hub->team);
    ShowCancelButton(false);
    if (GrenadeButtonLocator* locator = GrenadeButtonLocator::instance.Get()) {
        locator->SetButtonActive(false);
    }
    ShowGrenadeButtonAfterCooldown();
}

void CharacterGrenadeToUi::OnCancelButtonUp() {
    _grenadeCanceled = true;
    _grenadeSwinging = false;
    if (Characters::CharacterGrenade* grenade = _grenade.Get()) {
        grenade->CancelGrenade();
    }
    ShowCancelButton(false);
}

void CharacterGrenadeToUi::OnGrenadeButtonHold(bool holding) {
    // Hold(false) while the button still counts as held: the finger left it. Its release may never come
    // (focus mode swallows it), so the grenade goes back rather than staying in the hand.
    const Utils::Input::VardleButtonBase* button = GrenadeButtonLocator::InstanceButton();
    if (holding || !_grenadeSwinging || button == nullptr || !button->IsHolding()) {
        return;
    }
    OnCancelButtonUp();
}

void CharacterGrenadeToUi::OnSwingingChanged(bool swinging) {
    if (swinging || !_grenadeSwinging) {
        return;
    }
    // The character ended the swing itself (a jump, a reload, healing): the grenade is put away, so the
    // release that follows throws nothing.
    _grenadeSwinging = false;
    ShowCancelButton(false);
}

void CharacterGrenadeToUi::OnGrenadeCountChanged(int count) {
    if (GrenadeButtonLocator* locator = GrenadeButtonLocator::instance.Get()) {
        locator->SetButtonActive(count > 0);
    }
    const Characters::CharacterGrenade* grenade = _grenade.Get();
    UiGrenadeCounter* counter = UiGrenadeCounter::instance.Get();
    if (grenade != nullptr && counter != nullptr) {
        counter->SetGrenadeCount(fmt::format("{0}/ {1}", count, grenade->maxGrenadeCount));
    }
}

void CharacterGrenadeToUi::ShowGrenadeButtonAfterCooldown() {
    _cooldownDisposable.Dispose();
    const engine::Ref<CharacterGrenadeToUi> self(this);
    _cooldownDisposable = engine::rx::Timer(ThrowCooldownSeconds)
                              .Subscribe([self] {
                                  if (!self) {
                                      return;
                                  }
                                  self->_cooldownDisposable.Reset();
                                  self->ShowGrenadeButton();
                              })
                              .AddTo(*this);
}

void CharacterGrenadeToUi::ShowGrenadeButton() {
    const Characters::CharacterGrenade* grenade = _grenade.Get();
    GrenadeButtonLocator* locator = GrenadeButtonLocator::instance.Get();
    if (grenade != nullptr && locator != nullptr) {
        locator->SetButtonActive(grenade->CurrentGrenadeCount.Value() > 0);
    }
}

void CharacterGrenadeToUi::ShowCancelButton(bool value) {
    if (GrenadeCancelButtonLocator* locator = GrenadeCancelButtonLocator::instance.Get()) {
        locator->SetButtonActive(value);
    }
}

}  // namespace Script::Player
