/*
 * Ties its object's visibility to whether a new character may be bought, and its click to the
 * fraction selection.
 */
#include "game/hangar/BuyNewCharacterButton.h"

#include "engine/core/GameObject.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiSystem.h"

namespace Script::Ui::Hangar::MainScreen {

void BuyNewCharacterButton::OnUpdate() {
    Utils::UiSetterUtils::SetShow(GetGameObject(), Utils::ProjectPrefsV2::Character::AllowBuyNewCharacter());
}

void BuyNewCharacterButton::Start() {
    ProfileValueBase::Start();
    if (auto* button = GetComponent<Utils::Input::VardleButtonBase>()) {
        // The handler captures nothing from this object, so unlike handlers that call back into
        // their component it needs no reference check.
        button->Subscribe([] { Screens::UiSystem::TryChangeState(Screens::UiScreens::SelectFraction); });
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
