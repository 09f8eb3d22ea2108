/*
 * Shows one catalogue weapon on a card and turns a click on it into a purchase request. Fill fixes
 * the id, price and ownership inside the click handler, while the balance is read afresh at the
 * click, so the card has to be filled again once ownership changes. OnClick awaits the profile
 * operation and then goes through Redraw, which enters the Weapons state again.
 */
#include "game/hangar/equipment/WeaponCard.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/SpriteLoader.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiSystem.h"
#include "game/hangar/equipment/EquipmentCardLook.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/AnalyticsManagers.h"

namespace Script::Ui::Hangar::Equipment {

using Utils::ProjectPrefsV2;
using Utils::UiSetterUtils;

void WeaponCard::Fill(int weaponId, const std::vector<int>& playerWeapons) {
    const auto* row = EquipmentCardLook::FindItem(Storages::WeaponStorage::Weapons(), weaponId);
    // Thrown before any widget is touched, so a card given an unknown id keeps its earlier picture
    // and handler.
    if (row == nullptr) {
        throw std::invalid_argument("WeaponCard: no catalogue weapon has the id " + std::to_string(weaponId));
    }
    const bool owned = std::find(playerWeapons.begin(), playerWeapons.end(), weaponId) != playerWeapons.end();
    if (ImageWeapon) {
        Utils::SpriteLoader::LoadSprite(*ImageWeapon, row->SpriteName);
    }
    if (LabelName) {
        LabelName->SetText(row->WeaponName);
    }
    if (LabelPrice) {
        LabelPrice->SetText(std::to_string(row->Price));
        UiSetterUtils::SetShow(*LabelPrice, !owned);
    }
    if (ImageCurrency) {
        UiSetterUtils::SetShow(*ImageCurrency, !owned);
    }
    if (ImageLock) {
        UiSetterUtils::SetShow(*ImageLock, false);
    }
    if (ImageSelected) {
        UiSetterUtils::SetShow(*ImageSelected, weaponId == ProjectPrefsV2::Character::SelectedWeaponId());
    }
    if (ButtonSelect) {
        // Cards can be filled more than once; without the clear, each fill would add a handler and
        // one click would send several purchases.
        ButtonSelect->Clear();
        ButtonSelect->Subscribe([self = engine::Ref<WeaponCard>(this), weaponId, price = row->Price, owned] {
            if (self) {
                self->OnClick(weaponId, price, owned);
            }
        });
    }
}

engine::Task<> WeaponCard::OnClick(int weaponId, int price, bool owned) {
    const engine::Ref<WeaponCard> self(this);
    // An owned weapon skips the balance check and sends the same request as an unowned one.
    if (!owned && price >= ProjectPrefsV2::Wallet::SoftCurrency()) {
        Redraw();
        co_return;
    }
    const bool bought = co_await Profile::ProfileProvider::Instance().BuyCharacterWeapon(
        weaponId, PurchaseLevel, PurchasePrice);
    // The card may be destroyed while the operation is pending, so the handle is checked before
    // anything else uses it.
    if (!self) {
        co_return;
    }
    // Redrawn before the result is looked at, so a refused purchase refreshes the screen too; the
    // event below needs a success.
    Redraw();
    if (!bought) {
        co_return;
    }
    AnalyticsManager::AnalyticsManagers::EventData data;
    data.Add("weaponId", weaponId);
    AnalyticsManager::AnalyticsManagers::AppendPlayerValues(data);
    AnalyticsManager::AnalyticsManagers::SendEvent("BuyWeapon", data);
}

void WeaponCard::Redraw() {
    MainScreen::ProfileValues::Invalidate();
    Screens::UiSystem::TryChangeState(Screens::UiScreens::Weapons);
}

}  // namespace Script::Ui::Hangar::Equipment
