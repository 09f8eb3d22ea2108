#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/hangar/UiScreen.h"
#include "game/hangar/equipment/WeaponCard.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The first-version weapon list: one card per weapon of the current fraction, built at the first show
// and refilled on every show.
class UiScreenWeapons : public UiScreen {
  public:
    // Scene-set: the template card (its parent holds the clones) and the header.
    engine::Ref<Hangar::Equipment::WeaponCard> defaultCard;
    engine::Ref<engine::ui::Text> headerText;

    void Show() override;

    // The live cards; a card destroyed under the screen reads null.
    const std::vector<engine::Ref<Hangar::Equipment::WeaponCard>>& Cards() const { return _cards; }

  private:
    std::vector<engine::Ref<Hangar::Equipment::WeaponCard>> _cards;
    bool _built = false;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
