#pragma once

#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::Equipment {

// A card of the first-version weapon list. A click buys the weapon at level 1 for the fixed price 100
// (the backend charges its own catalogue price), unless the card price is not below the balance: a
// balance equal to the price is refused.
class WeaponCard : public engine::Component {
  public:
    // What the click sends, whatever the weapon's own price.
    static constexpr int PurchaseLevel = 1;
    static constexpr int PurchasePrice = 100;

    // Scene-set.
    engine::Ref<engine::ui::Image> ImageWeapon;
    engine::Ref<engine::ui::Text> LabelName;
    engine::Ref<engine::ui::Image> ImageLock;
    engine::Ref<engine::ui::Image> ImageCurrency;
    engine::Ref<engine::ui::Text> LabelPrice;
    engine::Ref<engine::ui::Image> ImageSelected;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonSelect;

    // Owned when `playerWeapons` holds the id. Throws std::invalid_argument for an id that is no
    // catalogue weapon.
    void Fill(int weaponId, const std::vector<int>& playerWeapons);
    void Redraw();

  private:
    engine::Task<> OnClick(int weaponId, int price, bool owned);
};

}  // namespace Script::Ui::Hangar::Equipment
