#include "game/hangar/equipment/UiScreenCharacterUpgrade.h"

#include "game/foundation/LocalizationManager.h"
#include "game/hangar/equipment/CardClones.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Hangar::Equipment::CardClones;

void UiScreenCharacterUpgrade::Show() {
    if (headerText) {
        headerText->SetText(Utils::LocalizationManager::Localize("choose_character"));
    }
    if (!_built) {
        _built = true;
        _cards = CardClones::Make(defaultCardUpgradeCharacter, CardCount);
    }
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        // A card destroyed under the screen (a scene script, a teardown) keeps its slot and is never
        // called again.
        if (!_cards[i]) {
            continue;
        }
        _cards[i]->Fill(static_cast<int>(i));
    }
    UiScreen::Show();
}

}  // namespace Script::Ui::Screens::HangarUiScreens
