/*
 * Switches a screen's own object on and off, touching it only when its active flag has to change.
 */
#include "game/hangar/UiScreen.h"

#include "engine/core/GameObject.h"

namespace Script::Ui::Screens {

void UiScreen::Hide() {
    if (GetGameObject().ActiveSelf()) {
        GetGameObject().SetActive(false);
    }
}

void UiScreen::Show() {
    if (!GetGameObject().ActiveSelf()) {
        GetGameObject().SetActive(true);
    }
}

}  // namespace Script::Ui::Screens
