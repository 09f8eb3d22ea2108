#include "game/hangar/equipment/GrenadeCardV2.h"

#include "engine/core/Log.h"
#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void GrenadeCardV2::Fill(int grenadeId, int grenadeLevel, bool owned, bool selected) {
    using Storages::GrenadeStorage;
    const auto* item = EquipmentCardLook::FindItem(GrenadeStorage::Grenades(), grenadeId);
    const auto* row = EquipmentCardLook::FindLevel(GrenadeStorage::Parameters(), grenadeId, grenadeLevel);
    if (item == nullptr || row == nullptr) {
        engine::Log::Error("Can't find grenade {0} {1}", grenadeId, grenadeLevel);
        return;
    }
    EquipmentCardLook::Apply(
        {ImageGrenade, LabelName, ImageLock, ImageCurrency, LabelPrice, LabelLevelToOpen, ButtonSelect},
        EquipmentCardLook::OfLevel(*row, item->GrenadeName, row->Price, owned, selected),
        [self = engine::Ref<GrenadeCardV2>(this), grenadeId, selected] {
            if (!self || self->_grenadeDrag || selected) {
                return;
            }
            Utils::ProjectPrefsV2::Character::PreviewGrenadeId = grenadeId;
            self->Redraw();
        });
}

void GrenadeCardV2::Redraw() {
    EquipmentCardLook::RedrawEquipment();
}

}  // namespace Script::Ui::Hangar::Equipment
