/*
 * Opens the level-up window, then records the level and sends the event.
 */
#include "game/hangar/UiScreenLevelUp.h"

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/services/AnalyticsManagers.h"

namespace Script::Ui::Screens::HangarUiScreens {

using AnalyticsManager::AnalyticsManagers;
using Utils::LocalizationManager;
using Utils::ProjectPrefsV2;

void UiScreenLevelUp::Show() {
    if (headerText) {
        headerText->SetText(LocalizationManager::Localize("level_up"));
    }
    if (buttonContinueText) {
        buttonContinueText->SetText(LocalizationManager::Localize("continue"));
    }
    UiScreen::Show();
    // Stops the main menu from opening this window again for the same level. The current level is
    // stored, so a jump from 4 to 6 is announced once.
    ProjectPrefsV2::Player::SetNotifiedLevel(ProjectPrefsV2::Player::Level());
    AnalyticsManagers::SendPlayerEvent("LevelUp");
}

}  // namespace Script::Ui::Screens::HangarUiScreens
