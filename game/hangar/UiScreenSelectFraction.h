#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/hangar/CharacterCardSelectFraction.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// One card per fraction the player does not own. The first fraction is free; each further one costs
// what the server settings give for the number owned, in soft currency.
class UiScreenSelectFraction : public UiScreen {
  public:
    static constexpr int PriceWithoutSettings = 1000;

    // Scene-set: the template card (its parent holds the clones), the header, the way back.
    engine::Ref<Hangar::SelectFraction::CharacterCardSelectFraction> defaultCardUpgradeCharacter;
    engine::Ref<engine::ui::Text> headerText;
    engine::Ref<engine::GameObject> cancelButton;

    void Show() override;
    void DestroyOldCards();
    void CreateCards(bool isFirstCharacter);
    static int GetPriceByCharacterNumber(bool isFirstCharacter);

    const std::vector<engine::Ref<Hangar::SelectFraction::CharacterCardSelectFraction>>& Cards() const {
        return _cards;
    }

  private:
    std::vector<engine::Ref<Hangar::SelectFraction::CharacterCardSelectFraction>> _cards;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
