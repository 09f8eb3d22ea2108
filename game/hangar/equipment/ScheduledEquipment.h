#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/Enums.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// One kind of equipment (grenades, aid kits or armour) scheduled for the next fight: its count against
// its limit, what the scheduled units cost, and the buttons that add one unit or clear the kind. The
// counts live in the profile mirror; the widget keeps nothing of its own.
class ScheduledEquipment : public ProfileValueBase {
  public:
    Enums::Equipment Type = Enums::Equipment::Grenade;
    engine::Ref<engine::ui::Text> LabelCounter;
    engine::Ref<engine::ui::Text> LabelPrice;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonAdd;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonClear;
    engine::Ref<engine::ui::Image> ImageIcon;

    // Drops the whole schedule first when the money no longer covers it, then draws this kind. Throws
    // std::out_of_range for a Type that names no kind.
    void OnUpdate() override;
    // One more unit; with too little money left the shop opens instead.
    void OnAdd();
    // The kind's count back to 0.
    void OnClear();

    // The icon's sprite name for a selected id, brought into the kind's id range.
    static std::string IconSpriteName(Enums::Equipment type, int selectedId);

    void Start() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
