/*
 * Shows the battle screen and then sets which mode buttons are active from the fight rows of the
 * server settings. The filter is static and takes plain object pointers, so a screen with other
 * button types can use it too.
 */
#include "game/hangar/UiScreenBattleMenu.h"

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Enums::PlayersCount;
using Utils::ProjectPrefsV2;
using Utils::UiSetterUtils;

void UiScreenBattleMenu::Show() {
    UiScreen::Show();
    ShowEnabledModes(OneXOneBattleButton.Get(), ThreeXThreeBattleButton.Get(), EightXEightBattleButton.Get(),
                     DeathmatchBattleButton.Get());
}

void UiScreenBattleMenu::ShowEnabledModes(engine::GameObject* oneXOne, engine::GameObject* threeXThree,
                                          engine::GameObject* eightXEight, engine::GameObject* deathmatch) {
    const auto show = [](engine::GameObject* object, bool active) {
        if (object != nullptr) {
            UiSetterUtils::SetShow(*object, active);
        }
    };
    if (!ProjectPrefsV2::Settings::IsLoaded()) {
        for (engine::GameObject* object : {oneXOne, threeXThree, eightXEight, deathmatch}) {
            show(object, true);
        }
        return;
    }
    const auto& fights = ProjectPrefsV2::Settings::Fights();
    // Settings that are loaded but carry no fight rows leave each object as it was, unlike the
    // case above, which activates all four.
    if (!fights.has_value()) {
        return;
    }
    // Rows apply in order, so the last row of a count wins, and a mode without a row keeps its
    // present state.
    for (const Profile::FightSettings& row : *fights) {
        switch (row.type) {
            case PlayersCount::OneXOne:
                show(oneXOne, row.isEnabled);
                break;
            case PlayersCount::ThreeXThree:
                show(threeXThree, row.isEnabled);
                break;
            case PlayersCount::EightXEight:
                show(eightXEight, row.isEnabled);
                break;
            case PlayersCount::DeathMatch:
                show(deathmatch, row.isEnabled);
                break;
            default:
                break;
        }
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
