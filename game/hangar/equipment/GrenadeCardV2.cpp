/*
 * Fills a grenade card from the catalogue and makes a click on it preview that grenade. Fill gets
 * the look from OfCatalogue and draws it with Apply; the click stores the id before it asks for
 * the redraw.
 */
#include "game/hangar/equipment/GrenadeCardV2.h"

#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void GrenadeCardV2::Fill(int grenadeId, int grenadeLevel, bool owned, bool selected) {
    using Storages::GrenadeStorage;
    const auto look = EquipmentCardLook::OfCatalogue(GrenadeStorage::Grenades(), GrenadeStorage::Parameters(),
                                                     grenadeId, grenadeLevel, owned, selected, "grenade",
                                                     &GrenadeStorage::Grenade::GrenadeName);
    // OfCatalogue has already logged the missing row; the card keeps its former widgets and click
    // handler.
    if (!look) {
        return;
    }
    EquipmentCardLook::Apply(WidgetsWith(ImageGrenade), *look,
                             [self = engine::Ref<GrenadeCardV2>(this), grenadeId, selected] {
                                 // `selected` is the value at fill time, while the drag flag is
                                 // read at the click; the reference tests false once the card is
                                 // gone.
                                 if (!self || self->_grenadeDrag || selected) {
                                     return;
                                 }
                                 Utils::ProjectPrefsV2::Character::PreviewGrenadeId = grenadeId;
                                 self->Redraw();
                             });
}

}  // namespace Script::Ui::Hangar::Equipment
