/*
 * Draws a soldier card from the row passed in and makes a click preview that soldier. Ownership,
 * looked up by the soldier's id, affects the look alone: the click handler does not test it, so a
 * soldier not yet owned can be previewed too.
 */
#include "game/hangar/equipment/CharacterCardUpgradeCharacterV2.h"

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/EquipmentCardLook.h"

namespace Script::Ui::Hangar::Equipment {

void CharacterCardUpgradeCharacterV2::Fill(Storages::CharacterStorage::CharacterParameter parameters,
                                           bool selected) {
    using Character = Utils::ProjectPrefsV2::Character;
    const bool owned = Character::IsBuyedSoldier(parameters.Id);
    EquipmentCardLook::Apply(
        {ImageCharacter, LabelSkinName, ImageLock, ImageCurrency, LabelPrice, OpenOnLevel, ButtonSelect},
        EquipmentCardLook::OfLevel(parameters, parameters.SkinName, parameters.Price, owned, selected),
        [self = engine::Ref<CharacterCardUpgradeCharacterV2>(this), id = parameters.Id] {
            if (!self || self->_drag) {
                return;
            }
            // Stored before the redraw, so that whatever is drawn next can already read the new
            // id.
            Character::PreviewSoldierId = id;
            self->Redraw();
        });
}

void CharacterCardUpgradeCharacterV2::Redraw() {
    EquipmentCardLook::RedrawEquipment();
}

}  // namespace Script::Ui::Hangar::Equipment
