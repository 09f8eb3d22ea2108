#pragma once

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/Enums.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::SelectFraction {

// One card of the fraction selection: the fraction's picture, its price (hidden when free) and the buy
// button.
class CharacterCardSelectFraction : public engine::Component {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Image> image;
    engine::Ref<Utils::Input::VardleButtonBase> button;
    engine::Ref<engine::ui::Text> priceText;

    void Fill(Enums::Fraction fraction, int price);

    Enums::Fraction CardFraction() const { return _fraction; }
    int Price() const { return _price; }

  private:
    engine::Task<> OnBuy();

    Enums::Fraction _fraction = Enums::Fraction::Germany;
    int _price = 0;
};

}  // namespace Script::Ui::Hangar::SelectFraction
