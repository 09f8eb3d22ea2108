#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/equipment/EquipmentCardLook.h"
#include "game/hangar/equipment/IScreenEquipmentCard.h"

namespace Script::Ui::Hangar::Equipment {

// The widgets the grenade, aid-kit, armour and weapon cards share (each adds its own picture), and
// their redraw.
class EquipmentCardV2Base : public engine::Component, public IScreenEquipmentCard {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Text> LabelName;
    engine::Ref<engine::ui::Image> ImageLock;
    engine::Ref<engine::ui::Image> ImageCurrency;
    engine::Ref<engine::ui::Text> LabelPrice;
    engine::Ref<engine::ui::Text> LabelLevelToOpen;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonSelect;

    // The profile widgets redraw, then the equipment state is entered again.
    void Redraw() { EquipmentCardLook::RedrawEquipment(); }

  protected:
    EquipmentCardLook::Widgets WidgetsWith(const engine::Ref<engine::ui::Image>& picture) const {
        return {picture, LabelName, ImageLock, ImageCurrency, LabelPrice, LabelLevelToOpen, ButtonSelect};
    }
};

}  // namespace Script::Ui::Hangar::Equipment
