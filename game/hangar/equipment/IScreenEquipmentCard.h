#pragma once

namespace Script::Ui::Hangar::Equipment {

// A card of the equipment screen's lists that can be told a drag over its list is under way: while it
// is, a release on the card is the end of the drag and not a click.
class IScreenEquipmentCard {
  public:
    virtual ~IScreenEquipmentCard() = default;
    virtual void SetDrag(bool drag) = 0;
};

}  // namespace Script::Ui::Hangar::Equipment
