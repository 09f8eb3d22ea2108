#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/equipment/IScreenEquipmentCard.h"

namespace Script::Ui::Hangar::Equipment {

// A soldier card of the equipment screen, drawn from the soldier row it is given (no catalogue lookup
// of its own). A click makes its soldier the previewed one and redraws, also when it already is.
class CharacterCardUpgradeCharacterV2 : public engine::Component, public IScreenEquipmentCard {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Image> ImageCharacter;
    engine::Ref<engine::ui::Text> LabelSkinName;
    engine::Ref<engine::ui::Image> ImageLock;
    engine::Ref<engine::ui::Image> ImageCurrency;
    engine::Ref<engine::ui::Text> LabelPrice;
    engine::Ref<engine::ui::Text> OpenOnLevel;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonSelect;

    // `parameters` is the owned level's row of the soldier, or its level-1 row.
    void Fill(Storages::CharacterStorage::CharacterParameter parameters, bool selected);
    void SetDrag(bool drag) override { _drag = drag; }
    void Redraw();

  private:
    bool _drag = false;
};

}  // namespace Script::Ui::Hangar::Equipment
