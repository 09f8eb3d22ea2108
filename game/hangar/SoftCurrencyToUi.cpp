/*
 * Writes a soft-currency amount into the object's Text, formatted as a cost. The amount is either
 * the wallet balance as it stands or the one EquipmentProvider works out for after the scheduled
 * purchases.
 */
#include "game/hangar/SoftCurrencyToUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/UiUtility.h"
#include "game/profile/EquipmentProvider.h"

namespace Script::Ui::Hangar::MainScreen {

void SoftCurrencyToUi::OnUpdate() {
    if (auto* label = GetComponent<engine::ui::Text>()) {
        // The flag is read at each redraw, so a change to it shows only from the next one.
        const int value = showCurrencyAfterScheduledEquipment
                              ? Meta::EquipmentProvider::GetSoftCurrencyAfterBuyIn()
                              : Utils::ProjectPrefsV2::Wallet::SoftCurrency();
        label->SetText(Utils::UiUtility::CostToString(value));
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
