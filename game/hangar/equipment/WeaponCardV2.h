#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/hangar/equipment/EquipmentCardV2Base.h"

namespace Script::Ui::Hangar::Equipment {

// A weapon card of the equipment screen. Its price is the weapon's card price (the item row), which
// can differ from the level-1 price the purchase charges. The previewed weapon is read from the
// profile mirror, at the fill for the picture and again at the click.
class WeaponCardV2 : public EquipmentCardV2Base {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Image> ImageWeapon;

    // `weaponLevel` is the owned level, or 1. Without a catalogue row for the id and level the error
    // is logged and the card keeps its earlier look and click handler.
    void Fill(int weaponId, int weaponLevel, bool owned);
    void SetDrag(bool drag) override { _weaponDrag = drag; }

  private:
    bool _weaponDrag = false;
};

}  // namespace Script::Ui::Hangar::Equipment
