#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/hangar/equipment/EquipmentCardV2Base.h"

namespace Script::Ui::Hangar::Equipment {

// A aid card of the equipment screen. A click on a card that is not the previewed one makes its
// aid the previewed one and redraws the screen.
class AidCardV2 : public EquipmentCardV2Base {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Image> ImageAid;

    // `aidLevel` is the owned level, or 1. Without a catalogue row for the id and level the error is
    // logged and the card keeps its earlier look and click handler.
    void Fill(int aidId, int aidLevel, bool owned, bool selected);
    void SetDrag(bool drag) override { _aidDrag = drag; }

  private:
    bool _aidDrag = false;
};

}  // namespace Script::Ui::Hangar::Equipment
