/*
 * Draws an aid card from the catalogue and makes a click on it preview the aid. Fill works out the
 * look first and touches the widgets only when there is one.
 */
#include "game/hangar/equipment/AidCardV2.h"

#include "game/data/catalogue/AidStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void AidCardV2::Fill(int aidId, int aidLevel, bool owned, bool selected) {
    using Storages::AidStorage;
    const auto look =
        EquipmentCardLook::OfCatalogue(AidStorage::Aids(), AidStorage::Parameters(), aidId, aidLevel, owned,
                                       selected, "aid", &AidStorage::Aid::AidName);
    if (!look) {
        return;
    }
    EquipmentCardLook::Apply(WidgetsWith(ImageAid), *look,
                             [self = engine::Ref<AidCardV2>(this), aidId, selected] {
                                 // The drag flag is read at click time, but `selected` is frozen
                                 // at Fill, so the card must be filled again for a changed
                                 // selection to count.
                                 if (!self || self->_aidDrag || selected) {
                                     return;
                                 }
                                 Utils::ProjectPrefsV2::Character::PreviewAidId = aidId;
                                 self->Redraw();
                             });
}

}  // namespace Script::Ui::Hangar::Equipment
