/*
 * Reads the hard-currency balance afresh at each redraw and writes it, formatted as a cost, into
 * the Text of its own object, if it has one.
 */
#include "game/hangar/HardCurrencyToUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/UiUtility.h"

namespace Script::Ui::Hangar::MainScreen {

void HardCurrencyToUi::OnUpdate() {
    if (auto* label = GetComponent<engine::ui::Text>()) {
        label->SetText(Utils::UiUtility::CostToString(Utils::ProjectPrefsV2::Wallet::HardCurrency()));
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
