/*
 * Mirrors the two boost timers of PlayerAbilities in panels and sliders. Start hooks one shared
 * redraw to both timers and draws once; from then on each timer change redraws everything from the
 * current state. OnDestroy takes the hooks off again, using the handler ids kept since Start.
 */
#include "game/legacy/UiAbilityStats.h"

#include "engine/core/Log.h"
#include "game/legacy/PlayerAbilities.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

using Player::PlayerAbilities;

void UiAbilityStats::Start() {
    // Relies on PlayerAbilities having woken already; without it nothing is hooked up, and this
    // component does not try again later.
    PlayerAbilities* abilities = PlayerAbilities::instance.Get();
    if (abilities == nullptr) {
        engine::Log::Error(
            "[UiAbilityStats] No PlayerAbilities in the scene: the ability panels stay as they are");
        return;
    }
    const engine::Ref<UiAbilityStats> self(this);
    const auto redraw = [self](float value) {
        if (self) {
            self->ShowStats(value);
        }
    };
    _sloMoHandler = abilities->sloMoTimer.Changed.Add(redraw);
    _damageHandler = abilities->damageMultiplierTimer.Changed.Add(redraw);
    // Draws the starting state, as no timer change may come for a long time.
    ShowStats(0.f);
}

void UiAbilityStats::ShowStats(float /*ignored*/) {
    const PlayerAbilities* abilities = PlayerAbilities::instance.Get();
    if (abilities == nullptr) {
        engine::Log::Error(
            "[UiAbilityStats] No PlayerAbilities in the scene: the ability panels stay as they are");
        return;
    }
    const float damageLeft = abilities->damageMultiplierTimer.Value();
    const float sloMoLeft = abilities->sloMoTimer.Value();
    // A countdown that lands exactly on 0 raises its last change while the boost still counts as on, and
    // the final reset to 0 raises none: a panel shows only while time is left.
    if (damagePanel) {
        damagePanel->SetActive(abilities->damageMultiplierEnabled && damageLeft > 0.f);
    }
    if (sloMoPanel) {
        sloMoPanel->SetActive(abilities->sloMoEnabled && sloMoLeft > 0.f);
    }
    if (damageSlider) {
        // The slider takes a fraction of ten seconds: 5 seconds left gives 0.5.
        damageSlider->SetValue(damageLeft / 10.f);
    }
    if (sloMoSlider) {
        sloMoSlider->SetValue(sloMoLeft / 10.f);
    }
}

void UiAbilityStats::OnDestroy() {
    // When the abilities are destroyed first, their instance is already null and there is nothing
    // to unhook from.
    if (PlayerAbilities* abilities = PlayerAbilities::instance.Get()) {
        abilities->sloMoTimer.Changed.Remove(_sloMoHandler);
        abilities->damageMultiplierTimer.Changed.Remove(_damageHandler);
    }
}

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
