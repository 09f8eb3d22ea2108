#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/equipment/IScreenEquipmentCard.h"

namespace Script::Ui::Hangar::Equipment {

// A armor card of the equipment screen. A click on a card that is not the previewed one makes its
// armor the previewed one and redraws the screen.
class ArmorCardV2 : public engine::Component, public IScreenEquipmentCard {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Image> ImageArmor;
    engine::Ref<engine::ui::Text> LabelName;
    engine::Ref<engine::ui::Image> ImageLock;
    engine::Ref<engine::ui::Image> ImageCurrency;
    engine::Ref<engine::ui::Text> LabelPrice;
    engine::Ref<engine::ui::Text> LabelLevelToOpen;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonSelect;

    // `armorLevel` is the owned level, or 1. Without a catalogue row for the id and level the error is
    // logged and the card keeps its earlier look and click handler.
    void Fill(int armorId, int armorLevel, bool owned, bool selected);
    void SetDrag(bool drag) override { _armorDrag = drag; }
    void Redraw();

  private:
    bool _armorDrag = false;
};

}  // namespace Script::Ui::Hangar::Equipment
