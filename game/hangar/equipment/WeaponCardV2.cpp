#include "game/hangar/equipment/WeaponCardV2.h"

#include "engine/core/Log.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void WeaponCardV2::Fill(int weaponId, int weaponLevel, bool owned) {
    using Storages::WeaponStorage;
    using Character = Utils::ProjectPrefsV2::Character;
    const auto* item = EquipmentCardLook::FindItem(WeaponStorage::Weapons(), weaponId);
    const auto* row = EquipmentCardLook::FindLevel(WeaponStorage::Parameters(), weaponId, weaponLevel);
    if (item == nullptr || row == nullptr) {
        engine::Log::Error("Can't find weapon {0} {1}", weaponId, weaponLevel);
        return;
    }
    const bool selected = Character::PreviewWeaponId == weaponId;
    EquipmentCardLook::Apply(
        {ImageWeapon, LabelName, ImageLock, ImageCurrency, LabelPrice, LabelLevelToOpen, ButtonSelect},
        EquipmentCardLook::OfLevel(*row, item->WeaponName, item->Price, owned, selected),
        [self = engine::Ref<WeaponCardV2>(this), weaponId] {
            if (!self || self->_weaponDrag || Character::PreviewWeaponId == weaponId) {
                return;
            }
            Character::PreviewWeaponId = weaponId;
            self->Redraw();
        });
}

void WeaponCardV2::Redraw() {
    EquipmentCardLook::RedrawEquipment();
}

}  // namespace Script::Ui::Hangar::Equipment
