/*
 * Fills a skin card and makes a click on it preview the skin. It builds the Look itself instead of
 * using OfCatalogue, since a skin has one row and no level, then shares Apply and the redraw with
 * the other cards.
 */
#include "game/hangar/equipment/SkinCardV2.h"

#include <stdexcept>
#include <string>

#include "game/data/catalogue/SkinStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void SkinCardV2::Fill(int skinId, bool owned, bool selected) {
    const auto* skin = EquipmentCardLook::FindItem(Storages::SkinStorage::Skins(), skinId);
    // Thrown before any widget is touched, so the card stays as it was.
    if (skin == nullptr) {
        throw std::invalid_argument("SkinCardV2: no catalogue skin has the id " + std::to_string(skinId));
    }
    EquipmentCardLook::Look look;
    look.spriteName = selected ? skin->SelectedSpriteName : skin->DeselectedSpriteName;
    look.name = skin->Name;
    look.price = skin->Price;
    look.owned = owned;
    // The nulls stand for the lock and the level label, which Apply skips; the list must follow
    // the field order of Widgets.
    EquipmentCardLook::Apply(
        {ImageSkin, LabelName, nullptr, ImageCurrency, LabelPrice, nullptr, ButtonSelect}, look,
        [self = engine::Ref<SkinCardV2>(this), skinId, selected] {
            if (!self || self->_skinDrag || selected) {
                return;
            }
            Utils::ProjectPrefsV2::Character::PreviewSkinId = skinId;
            self->Redraw();
        });
}

void SkinCardV2::Redraw() {
    EquipmentCardLook::RedrawEquipment();
}

}  // namespace Script::Ui::Hangar::Equipment
