/*
 * Switches off the whole game object in Awake, not just this component.
 */
#include "game/hangar/MainMenuShowAdForCurrency.h"

#include "engine/core/GameObject.h"

namespace Script::Ui::Hangar::MainScreen {

void MainMenuShowAdForCurrency::Awake() {
    GetGameObject().SetActive(false);
}

}  // namespace Script::Ui::Hangar::MainScreen
