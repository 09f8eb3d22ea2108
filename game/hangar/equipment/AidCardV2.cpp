#include "game/hangar/equipment/AidCardV2.h"

#include "engine/core/Log.h"
#include "game/data/catalogue/AidStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void AidCardV2::Fill(int aidId, int aidLevel, bool owned, bool selected) {
    using Storages::AidStorage;
    const auto* item = EquipmentCardLook::FindItem(AidStorage::Aids(), aidId);
    const auto* row = EquipmentCardLook::FindLevel(AidStorage::Parameters(), aidId, aidLevel);
    if (item == nullptr || row == nullptr) {
        engine::Log::Error("Can't find aid {0} {1}", aidId, aidLevel);
        return;
    }
    EquipmentCardLook::Apply(
        {ImageAid, LabelName, ImageLock, ImageCurrency, LabelPrice, LabelLevelToOpen, ButtonSelect},
        EquipmentCardLook::OfLevel(*row, item->AidName, row->Price, owned, selected),
        [self = engine::Ref<AidCardV2>(this), aidId, selected] {
            if (!self || self->_aidDrag || selected) {
                return;
            }
            Utils::ProjectPrefsV2::Character::PreviewAidId = aidId;
            self->Redraw();
        });
}

void AidCardV2::Redraw() {
    EquipmentCardLook::RedrawEquipment();
}

}  // namespace Script::Ui::Hangar::Equipment
