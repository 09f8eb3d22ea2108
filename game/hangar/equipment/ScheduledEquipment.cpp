/*
 * Draws one equipment kind of the coming fight and passes its two buttons on to EquipmentProvider.
 * Type picks the branch in each helper: DrawnOf makes the counter and the cost, SelectedIdOf finds
 * the id and IconSpriteName turns it into a sprite name. Start binds the buttons, OnUpdate reads
 * the profile again each time, and the click handlers change the schedule without drawing anything
 * themselves.
 */
#include "game/hangar/equipment/ScheduledEquipment.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/SpriteLoader.h"
#include "game/hangar/UiScreenShopV2.h"
#include "game/profile/EquipmentProvider.h"

namespace Script::Ui::Hangar::MainScreen {

namespace {

using CharacterGroup = Utils::ProjectPrefsV2::Character;
using Meta::EquipmentProvider;

// The values of one refresh, worked out before the widgets are written; the price stays a number
// until it is set as text.
struct Drawn {
    std::string counter;
    int price = 0;
};

Drawn DrawnOf(Enums::Equipment type) {
    switch (type) {
        case Enums::Equipment::Grenade:
            // The price is for the units scheduled, not for the limit: 3 of 5 at a unit price of
            // 50 draw "3/5" and 150.
            return {std::to_string(CharacterGroup::GrenadeCount()) + "/" +
                        std::to_string(CharacterGroup::GrenadeMaxCount()),
                    EquipmentProvider::GrenadePrice() * CharacterGroup::GrenadeCount()};
        case Enums::Equipment::Aid:
            return {std::to_string(CharacterGroup::AidCount()) + "/" +
                        std::to_string(CharacterGroup::AidMaxCount()),
                    EquipmentProvider::AidPrice() * CharacterGroup::AidCount()};
        case Enums::Equipment::Armor:
            // One armour at most is worn, whatever the stored limit says.
            return {std::to_string(CharacterGroup::ArmorCount()) + "/1",
                    EquipmentProvider::ArmorPrice() * CharacterGroup::ArmorCount()};
    }
    // Reached by a value that none of the cases names, so a wrong Type fails loudly instead of
    // drawing an empty counter.
    throw std::out_of_range("ScheduledEquipment: no equipment kind " +
                            std::to_string(static_cast<int>(type)));
}

int SelectedIdOf(Enums::Equipment type) {
    switch (type) {
        case Enums::Equipment::Grenade:
            return CharacterGroup::SelectedGrenadeId();
        case Enums::Equipment::Aid:
            return CharacterGroup::SelectedAidId();
        case Enums::Equipment::Armor:
            return CharacterGroup::SelectedArmorId();
    }
    throw std::out_of_range("ScheduledEquipment: no equipment kind " +
                            std::to_string(static_cast<int>(type)));
}

}  // namespace

std::string ScheduledEquipment::IconSpriteName(Enums::Equipment type, int selectedId) {
    switch (type) {
        case Enums::Equipment::Grenade:
            // An id outside the range takes the nearest end: 0 gives "Grenade_1_sm" and 7 gives
            // "Grenade_4_sm". Aid and armour stop at 3, so 7 gives "Aids_3_sm" there.
            return "Grenade_" + std::to_string(std::clamp(selectedId, 1, 4)) + "_sm";
        case Enums::Equipment::Aid:
            return "Aids_" + std::to_string(std::clamp(selectedId, 1, 3)) + "_sm";
        case Enums::Equipment::Armor:
            return "Bulletproof_" + std::to_string(std::clamp(selectedId, 1, 3)) + "_sm";
    }
    throw std::out_of_range("ScheduledEquipment: no equipment kind " +
                            std::to_string(static_cast<int>(type)));
}

void ScheduledEquipment::Start() {
    ProfileValueBase::Start();
    const engine::Ref<ScheduledEquipment> self(this);
    const auto bind = [this, &self](Utils::Input::VardleButtonBase* button,
                                    void (ScheduledEquipment::*handler)(), const char* role) {
        // A missing button is logged and skipped, so the other one is still bound.
        if (button == nullptr) {
            engine::Log::Error("[ScheduledEquipment] {0} has no {1} button.", Enums::ToString(Type), role);
            return;
        }
        button->Clear();
        // The handler holds its own copy of the reference and does nothing once the widget is
        // gone.
        button->Subscribe([self, handler] {
            if (self) {
                (self.Get()->*handler)();
            }
        });
    };
    bind(ButtonAdd.Get(), &ScheduledEquipment::OnAdd, "add");
    bind(ButtonClear.Get(), &ScheduledEquipment::OnClear, "clear");
}

void ScheduledEquipment::OnUpdate() {
    // Must come before DrawnOf, which reads the counts this call may reset.
    EquipmentProvider::ClearEquipmentIfEnoughMoney();
    const Drawn drawn = DrawnOf(Type);
    if (engine::ui::Text* counter = LabelCounter.Get()) {
        counter->SetText(drawn.counter);
    }
    if (engine::ui::Text* price = LabelPrice.Get()) {
        price->SetText(std::to_string(drawn.price));
    }
    if (engine::ui::Image* icon = ImageIcon.Get()) {
        Utils::SpriteLoader::LoadSprite(*icon, IconSpriteName(Type, SelectedIdOf(Type)));
    }
}

void ScheduledEquipment::OnAdd() {
    EquipmentProvider::AddEquipment(Type, [] {
        // The largest amount can never be covered: the gate answers no and switches to the shop.
        Screens::HangarUiScreens::UiScreenShopV2::IsEnoughSoft(std::numeric_limits<int32_t>::max());
    });
}

void ScheduledEquipment::OnClear() {
    EquipmentProvider::RemoveEquipment(Type);
}

}  // namespace Script::Ui::Hangar::MainScreen
