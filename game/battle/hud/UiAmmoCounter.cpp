/*
 * Adds a presence flag to the shared text counter: raised after the base wake-up, lowered on
 * destruction.
 */
#include "game/battle/hud/UiAmmoCounter.h"

namespace Script::Ui::Battle::Hud {

bool UiAmmoCounter::HaveInstance = false;

void UiAmmoCounter::Awake() {
    UiTextCounter::Awake();
    HaveInstance = true;
}

void UiAmmoCounter::OnDestroy() {
    HaveInstance = false;
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Ui::Battle::Hud
