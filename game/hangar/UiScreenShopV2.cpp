/*
 * Fills the shop's fixed labels, shows the VIP panel when no VIP time is left, and answers whether
 * a wallet balance covers a price.
 */
#include "game/hangar/UiScreenShopV2.h"

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/UiSystem.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Utils::LocalizationManager;
using Utils::ProjectPrefsV2;

bool UiScreenShopV2::IsEnough(int balance, int target) {
    if (balance >= target) {
        return true;
    }
    // A failed check also moves the player to the shop, so these methods suit a purchase attempt
    // and not a mere display of affordability. A balance equal to the price is enough.
    UiSystem::TryChangeState(UiScreens::Shop);
    return false;
}

bool UiScreenShopV2::IsEnoughSoft(int targetSoft) {
    return IsEnough(ProjectPrefsV2::Wallet::SoftCurrency(), targetSoft);
}

bool UiScreenShopV2::IsEnoughHard(int targetHard) {
    return IsEnough(ProjectPrefsV2::Wallet::HardCurrency(), targetHard);
}

void UiScreenShopV2::Initialize() {
    for (const engine::Ref<engine::ui::Text>& label : LabelsBuyButtons) {
        if (label) {
            label->SetText(LocalizationManager::Localize("buy"));
        }
    }
    if (LabelVipDays) {
        LabelVipDays->SetText("7 " + LocalizationManager::Localize("days"));
    }
    if (LabelVipBonuses) {
        LabelVipBonuses->SetText(LocalizationManager::Localize("vip_bonuses_list"));
    }
}

void UiScreenShopV2::Hide() {
    UiScreen::Hide();
}

void UiScreenShopV2::Show() {
    UiScreen::Show();
    if (PanelVip) {
        // Evaluated only on showing, so VIP time running out while the shop is open brings the
        // panel back at the next Show.
        Utils::UiSetterUtils::SetShow(*PanelVip, ProjectPrefsV2::Player::Vip7ExpirationSeconds() <= 0);
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
