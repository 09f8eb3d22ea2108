#include "game/hangar/equipment/ArmorCardV2.h"

#include "engine/core/Log.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void ArmorCardV2::Fill(int armorId, int armorLevel, bool owned, bool selected) {
    using Storages::ArmorStorage;
    const auto* item = EquipmentCardLook::FindItem(ArmorStorage::Armors(), armorId);
    const auto* row = EquipmentCardLook::FindLevel(ArmorStorage::Parameters(), armorId, armorLevel);
    if (item == nullptr || row == nullptr) {
        engine::Log::Error("Can't find armor {0} {1}", armorId, armorLevel);
        return;
    }
    EquipmentCardLook::Apply(
        {ImageArmor, LabelName, ImageLock, ImageCurrency, LabelPrice, LabelLevelToOpen, ButtonSelect},
        EquipmentCardLook::OfLevel(*row, item->ArmorName, row->Price, owned, selected),
        [self = engine::Ref<ArmorCardV2>(this), armorId, selected] {
            if (!self || self->_armorDrag || selected) {
                return;
            }
            Utils::ProjectPrefsV2::Character::PreviewArmorId = armorId;
            self->Redraw();
        });
}

void ArmorCardV2::Redraw() {
    EquipmentCardLook::RedrawEquipment();
}

}  // namespace Script::Ui::Hangar::Equipment
