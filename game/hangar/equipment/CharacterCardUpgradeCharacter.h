#pragma once

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::Equipment {

// A card of the first-version soldier level list, for the level index 0 to 6. Levels up to the highest
// bought one are owned; the next one can be bought (unless its price is not below the balance: a
// balance equal to the price is refused); those beyond it are locked and ignore clicks.
class CharacterCardUpgradeCharacter : public engine::Component {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Image> ImageCharacter;
    engine::Ref<engine::ui::Image> ImageLock;
    engine::Ref<engine::ui::Image> ImageCurrency;
    engine::Ref<engine::ui::Image> ImageSelected;
    // Nothing writes into it.
    engine::Ref<engine::ui::Text> LabelHp;
    engine::Ref<engine::ui::Text> LabelPrice;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonSelect;

    void Fill(int id);
    void Redraw();

  private:
    engine::Task<> OnClick(int id, int price);
};

}  // namespace Script::Ui::Hangar::Equipment
