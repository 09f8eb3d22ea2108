/*
 * Shows the weapons of the player's fraction as cards. The first Show clones the template for as
 * many cards as there are weapon ids, and each Show fills the cards again from the current ids and
 * the player's weapon list.
 */
#include "game/hangar/equipment/UiScreenWeapons.h"

#include <span>

#include "game/data/catalogue/WeaponViewMap.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/hangar/equipment/CardClones.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Hangar::Equipment::CardClones;
using Utils::ProjectPrefsV2;

void UiScreenWeapons::Show() {
    if (headerText) {
        headerText->SetText(Utils::LocalizationManager::Localize("choose_weapon"));
    }
    const std::span<const int32_t> ids =
        CharacterView::WeaponViewMap::GetFraction(ProjectPrefsV2::Character::Fraction());
    if (!_built) {
        _built = true;
        // The number of cards is settled here by the ids of the first show.
        _cards = CardClones::Make(defaultCard, static_cast<int>(ids.size()));
    }
    const std::vector<int32_t> playerWeapons = ProjectPrefsV2::Character::WeaponsList();
    // Card i shows ids[i]; the shorter list ends the loop, so neither is read past its end.
    for (std::size_t i = 0; i < _cards.size() && i < ids.size(); ++i) {
        // A card destroyed under the screen (a scene script, a teardown) keeps its slot and is never
        // called again.
        if (!_cards[i]) {
            continue;
        }
        _cards[i]->Fill(ids[i], playerWeapons);
    }
    // Comes last, so the cards are filled before the base class shows the screen.
    UiScreen::Show();
}

}  // namespace Script::Ui::Screens::HangarUiScreens
