/*
 * Draws an armor card from its catalogue row and stores its id as the previewed armor on a click.
 * The look and the click handler are applied together, so both belong to the same Fill.
 */
#include "game/hangar/equipment/ArmorCardV2.h"

#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void ArmorCardV2::Fill(int armorId, int armorLevel, bool owned, bool selected) {
    using Storages::ArmorStorage;
    const auto look =
        EquipmentCardLook::OfCatalogue(ArmorStorage::Armors(), ArmorStorage::Parameters(), armorId,
                                       armorLevel, owned, selected, "armor", &ArmorStorage::Armor::ArmorName);
    if (!look) {
        return;
    }
    EquipmentCardLook::Apply(WidgetsWith(ImageArmor), *look,
                             [self = engine::Ref<ArmorCardV2>(this), armorId, selected] {
                                 // A click during a drag is dropped, which leaves the preview as
                                 // it was; the reference is tested first because the drag flag
                                 // lives in the card.
                                 if (!self || self->_armorDrag || selected) {
                                     return;
                                 }
                                 Utils::ProjectPrefsV2::Character::PreviewArmorId = armorId;
                                 self->Redraw();
                             });
}

}  // namespace Script::Ui::Hangar::Equipment
