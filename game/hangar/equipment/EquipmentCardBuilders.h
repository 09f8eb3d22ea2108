#pragma once

#include "engine/core/GameObject.h"

namespace Script::Ui::Hangar::Equipment {

// The content of the card templates: each builder adds the card component to an object that already
// has its rectangle, its widgets as children (picture, name, lock, currency icon, price, level-to-open)
// and the select button covering the whole card on top, and wires the card's fields to them. Given to
// the template as its builder, it makes every clone the same way.
class EquipmentCardBuilders {
  public:
    static void BuildCharacterCard(engine::GameObject& card);
    static void BuildGrenadeCard(engine::GameObject& card);
    static void BuildAidCard(engine::GameObject& card);
    static void BuildArmorCard(engine::GameObject& card);
    static void BuildWeaponCard(engine::GameObject& card);
    static void BuildSkinCard(engine::GameObject& card);
    // The first-version lists' cards.
    static void BuildFirstVersionWeaponCard(engine::GameObject& card);
    static void BuildFirstVersionCharacterCard(engine::GameObject& card);
};

}  // namespace Script::Ui::Hangar::Equipment
