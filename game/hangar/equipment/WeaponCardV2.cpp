/*
 * Draws a weapon card through the shared card look and lets a click move the preview to its
 * weapon. Nothing is bought here: the handler only changes the previewed id and redraws.
 */
#include "game/hangar/equipment/WeaponCardV2.h"

#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void WeaponCardV2::Fill(int weaponId, int weaponLevel, bool owned) {
    using Storages::WeaponStorage;
    using Character = Utils::ProjectPrefsV2::Character;
    const bool selected = Character::PreviewWeaponId == weaponId;
    const auto look = EquipmentCardLook::OfCatalogue(WeaponStorage::Weapons(), WeaponStorage::Parameters(),
                                                     weaponId, weaponLevel, owned, selected, "weapon",
                                                     &WeaponStorage::Weapon::WeaponName, true);
    if (!look) {
        return;
    }
    EquipmentCardLook::Apply(WidgetsWith(ImageWeapon), *look,
                             [self = engine::Ref<WeaponCardV2>(this), weaponId] {
                                 // A click during a drag is ignored. The preview is compared again
                                 // because another card may have taken it since this fill, which
                                 // would leave `selected` out of date.
                                 if (!self || self->_weaponDrag || Character::PreviewWeaponId == weaponId) {
                                     return;
                                 }
                                 // Stored before the redraw, because Fill picks the selected look
                                 // from this value.
                                 Character::PreviewWeaponId = weaponId;
                                 self->Redraw();
                             });
}

}  // namespace Script::Ui::Hangar::Equipment
