#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/hangar/UiScreen.h"
#include "game/hangar/equipment/CharacterCardUpgradeCharacter.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The first-version soldier level list: seven level cards, built at the first show and refilled on
// every show.
class UiScreenCharacterUpgrade : public UiScreen {
  public:
    static constexpr int CardCount = 7;

    // Scene-set: the template card (its parent holds the clones) and the header.
    engine::Ref<Hangar::Equipment::CharacterCardUpgradeCharacter> defaultCardUpgradeCharacter;
    engine::Ref<engine::ui::Text> headerText;

    void Show() override;

    // The live cards, in level order; a card destroyed under the screen reads null.
    const std::vector<engine::Ref<Hangar::Equipment::CharacterCardUpgradeCharacter>>& Cards() const {
        return _cards;
    }

  private:
    std::vector<engine::Ref<Hangar::Equipment::CharacterCardUpgradeCharacter>> _cards;
    bool _built = false;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
