#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::Equipment {

// A skin card of the equipment screen: no level and no lock. A click on a card that is not the
// previewed one makes its skin the previewed one and redraws the screen.
class SkinCardV2 : public engine::Component {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Image> ImageSkin;
    engine::Ref<engine::ui::Text> LabelName;
    engine::Ref<engine::ui::Image> ImageCurrency;
    engine::Ref<engine::ui::Text> LabelPrice;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonSelect;

    // Throws std::invalid_argument for an id that is no catalogue skin.
    void Fill(int skinId, bool owned, bool selected);
    void SetDrag(bool drag) { _skinDrag = drag; }
    void Redraw();

  private:
    bool _skinDrag = false;
};

}  // namespace Script::Ui::Hangar::Equipment
