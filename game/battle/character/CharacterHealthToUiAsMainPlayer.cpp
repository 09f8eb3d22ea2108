/*
 * Carries one character's health, armour and kit values to the battle HUD and brings the first-aid
 * click back. Bind subscribes to the three reactive values and then calls each handler once by
 * hand, so the HUD shows the present state without waiting for a change. From then on the handlers
 * push single values, and UnbindCharacter removes the same three subscriptions. The HUD widgets
 * are looked up through their instance references on each call, so one that is absent is skipped.
 */
#include "game/battle/character/CharacterHealthToUiAsMainPlayer.h"

#include <fmt/format.h>

#include "game/battle/character/CharacterHealth.h"
#include "game/battle/hud/UiFirstAidCounter.h"
#include "game/battle/hud/UiPlayerHealthCounter.h"
#include "game/battle/hud/UseFirstAidButtonLocator.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Player {

using Ui::Battle::Hud::UiFirstAidCounter;
using Ui::Battle::Hud::UiPlayerHealthCounter;
using Ui::Battle::Hud::UseFirstAidButtonLocator;

void CharacterHealthToUiAsMainPlayer::Bind() {
    _health = GetComponent<Characters::CharacterHealth>();
    Characters::CharacterHealth* health = _health.Get();
    if (health == nullptr) {
        return;
    }
    health->CurrentHealthPercent.Changed += {this, &CharacterHealthToUiAsMainPlayer::OnHealthPercentChanged};
    health->CurrentArmorPercent.Changed += {this, &CharacterHealthToUiAsMainPlayer::OnArmorPercentChanged};
    health->CurrentFirstAidCount.Changed += {this, &CharacterHealthToUiAsMainPlayer::OnFirstAidCountChanged};
    OnHealthPercentChanged(health->CurrentHealthPercent.Value());
    OnArmorPercentChanged(health->CurrentArmorPercent.Value());
    OnFirstAidCountChanged(health->CurrentFirstAidCount.Value());

    // Reached only with a health component: without one the early return leaves the button
    // unattached as well.
    Buttons().OnUp(UseFirstAidButtonLocator::InstanceButton(), this,
                   &CharacterHealthToUiAsMainPlayer::OnFirstAidButtonClick);
}

void CharacterHealthToUiAsMainPlayer::UnbindCharacter() {
    Characters::CharacterHealth* health = _health.Get();
    if (health == nullptr) {
        return;
    }
    health->CurrentHealthPercent.Changed -= {this, &CharacterHealthToUiAsMainPlayer::OnHealthPercentChanged};
    health->CurrentArmorPercent.Changed -= {this, &CharacterHealthToUiAsMainPlayer::OnArmorPercentChanged};
    health->CurrentFirstAidCount.Changed -= {this, &CharacterHealthToUiAsMainPlayer::OnFirstAidCountChanged};
}

void CharacterHealthToUiAsMainPlayer::OnHealthPercentChanged(float value) {
    if (UiPlayerHealthCounter* counter = UiPlayerHealthCounter::instance.Get()) {
        counter->SetHpPercent(value);
    }
    // The button depends on percent and kit count together, so both handlers work it out again;
    // armour has no part in it.
    ShowFirstAidButton();
}

void CharacterHealthToUiAsMainPlayer::OnArmorPercentChanged(float value) {
    if (UiPlayerHealthCounter* counter = UiPlayerHealthCounter::instance.Get()) {
        counter->SetArmorPercent(value);
    }
}

void CharacterHealthToUiAsMainPlayer::OnFirstAidCountChanged(int value) {
    if (UiFirstAidCounter* counter = UiFirstAidCounter::instance.Get()) {
        // The limit is read from the preferences at each change, not from the health's
        // maxFirstAidCount. One kit with a limit of three reads "1/ 3".
        counter->SetFirstAidsCount(
            fmt::format("{0}/ {1}", value, Utils::ProjectPrefsV2::Character::AidMaxCount()));
    }
    ShowFirstAidButton();
}

void CharacterHealthToUiAsMainPlayer::ShowFirstAidButton() {
    const Characters::CharacterHealth* health = _health.Get();
    UseFirstAidButtonLocator* locator = UseFirstAidButtonLocator::instance.Get();
    if (health == nullptr || locator == nullptr) {
        return;
    }
    // Below zero the health is not set up yet, at zero the soldier is dead: no kit helps either way.
    const float percent = health->CurrentHealthPercent.Value();
    // At 0.4 with one kit the button shows; at 1.0, or with no kit, it hides. A healing in
    // progress is not looked at here, because UseFirstAid itself refuses such a click.
    locator->SetButtonActive(percent > 0.f && percent < 1.f && health->CurrentFirstAidCount.Value() > 0);
}

void CharacterHealthToUiAsMainPlayer::OnFirstAidButtonClick() {
    if (Characters::CharacterHealth* health = _health.Get()) {
        health->UseFirstAid();
    }
}

}  // namespace Script::Player
