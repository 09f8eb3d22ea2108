/*
 * Lets the player pick a battle mode from a table that ties each button to the values it stores
 * and the widgets that show it. Labelling, binding and highlighting all walk that table. A tap
 * writes the choice to the player preferences, and the screen is then redrawn from those
 * preferences, not from state of its own. Showing the screen filters the modes, rebinds the
 * buttons and draws the stored choice.
 */
#include "game/hangar/UiScreenBattleMenuV2.h"

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/MatchModeExtensions.h"
#include "game/foundation/SpriteLoader.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/UiScreenBattleMenu.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Enums::MatchMode;
using Enums::PlayersCount;
using Enums::SelectedBattleMode;
using Utils::MatchModeExtensions;
using Utils::ProjectPrefsV2;
using Utils::UiSetterUtils;

// Built anew on each call. The entries point at this screen's own fields, so they are valid only
// while the screen lives.
std::vector<UiScreenBattleMenuV2::ModeButton> UiScreenBattleMenuV2::Buttons() {
    // The random button stores 0 for both mode and count: no choice.
    constexpr auto none = static_cast<MatchMode>(0);
    constexpr auto anyCount = static_cast<PlayersCount>(0);
    // Mode and count are stored together: a tap on the deathmatch button stores
    // MatchMode::DeathMatch with EightXEight, while its visibility follows the settings row of
    // PlayersCount::DeathMatch.
    return {
        {SelectedBattleMode::Random, none, anyCount, &RandomBattleButton, &ImageRandomBattleButton,
         &RandomLabel},
        {SelectedBattleMode::One, MatchMode::TeamMatch, PlayersCount::OneXOne, &OneXOneBattleButton,
         &ImageOneXOneBattleButton, &OneXOneLabel},
        {SelectedBattleMode::Three, MatchMode::TeamMatch, PlayersCount::ThreeXThree, &ThreeXThreeBattleButton,
         &ImageThreeXThreeBattleButton, &ThreeXThreeLabel},
        {SelectedBattleMode::Eight, MatchMode::TeamMatch, PlayersCount::EightXEight, &EightXEightBattleButton,
         &ImageEightXEightBattleButton, &EightXEightLabel},
        {SelectedBattleMode::DeathMatch, MatchMode::DeathMatch, PlayersCount::EightXEight,
         &DeathmatchBattleButton, &ImageDeathmatchBattleButton, &DeathmatchLabel},
        {SelectedBattleMode::CaptureFlag, MatchMode::CaptureFlagTeam, PlayersCount::EightXEight,
         &CaptureFlagBattleButton, &ImageCaptureFlagBattleButton, &CaptureFlagLabel},
    };
}

void UiScreenBattleMenuV2::Awake() {
    Localize();
}

void UiScreenBattleMenuV2::Localize() {
    if (Header) {
        Header->SetText(Utils::LocalizationManager::Localize("choose_battle_mode"));
    }
    for (const ModeButton& mode : Buttons()) {
        if (*mode.label) {
            (*mode.label)->SetText(MatchModeExtensions::GetMatchModeButtonLocalizedName(mode.battleButton));
        }
    }
}

void UiScreenBattleMenuV2::Show() {
    UiScreen::Show();
    const auto object = [](const engine::Ref<Utils::Input::VardleButtonBase>& button) {
        return button ? &button->GetGameObject() : nullptr;
    };
    UiScreenBattleMenu::ShowEnabledModes(object(OneXOneBattleButton), object(ThreeXThreeBattleButton),
                                         object(EightXEightBattleButton), object(DeathmatchBattleButton));
    SubscribeButtons();
    ShowDescription();
}

void UiScreenBattleMenuV2::SubscribeButtons() {
    for (const ModeButton& mode : Buttons()) {
        if (!*mode.button) {
            continue;
        }
        Utils::Input::VardleButtonBase& button = **mode.button;
        // Show binds again every time, so without this a second show would leave two handlers on
        // each button.
        button.Clear();
        // The entry is captured by value because the table is a temporary; the handler reads just
        // its three enum values, and self tells it whether the screen still exists.
        button.Subscribe([self = engine::Ref<UiScreenBattleMenuV2>(this), mode] {
            if (!self) {
                return;
            }
            // All three values are stored before the redraw, which reads the battle button back.
            ProjectPrefsV2::Player::SetSelectedMatchMode(mode.matchMode);
            ProjectPrefsV2::Player::SetSelectedPlayersCount(mode.playersCount);
            ProjectPrefsV2::Player::SetSelectedBattleButton(mode.battleButton);
            self->ShowDescription();
        });
    }
}

void UiScreenBattleMenuV2::ShowDescription() {
    const SelectedBattleMode selected = ProjectPrefsV2::Player::SelectedBattleButton();
    if (Description) {
        Description->SetText(MatchModeExtensions::GetMatchModeLocalizedName(selected));
    }
    if (ImagePreview) {
        Utils::SpriteLoader::LoadSprite(*ImagePreview, MatchModeExtensions::GetMatchModeSprite(selected));
    }
    // ColorSelectedButton is white by default, the same as the plain colour, so the highlight
    // shows only once another colour is set.
    const engine::Color32 highlight = engine::Color32::FromColor(ColorSelectedButton);
    const engine::Color32 plain = engine::Color32::FromColor(engine::Color::White());
    for (const ModeButton& mode : Buttons()) {
        if (*mode.image) {
            UiSetterUtils::SetColor(**mode.image, mode.battleButton == selected ? highlight : plain);
        }
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
