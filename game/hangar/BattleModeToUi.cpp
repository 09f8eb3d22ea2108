/*
 * On each update, writes the localized name of the selected battle button into the text on its own
 * object; without a text component it does nothing.
 */
#include "game/hangar/BattleModeToUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/MatchModeExtensions.h"

namespace Script::Ui::Hangar::MainScreen {

void BattleModeToUi::OnUpdate() {
    if (auto* label = GetComponent<engine::ui::Text>()) {
        label->SetText(Utils::MatchModeExtensions::GetMatchModeButtonLocalizedName(
            Utils::ProjectPrefsV2::Player::SelectedBattleButton()));
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
