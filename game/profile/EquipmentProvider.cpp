/*
 * Manages how many grenades, aids and armors are picked for a fight and what they cost, without
 * charging the wallet here. The counts live in ProjectPrefsV2, and GetSoftCurrencyAfterBuyIn sets
 * their total price against the wallet. AddEquipment and ClearEquipmentIfEnoughMoney decide by
 * that balance, and GetFightEquipment hands out the picks with their prices.
 */
#include "game/profile/EquipmentProvider.h"

#include <stdexcept>

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/ProfileValues.h"

namespace Script::Meta {

using Utils::ProjectPrefsV2;
using CharacterGroup = Utils::ProjectPrefsV2::Character;

namespace {

// The settings' price of a kind whatever its value (0 included); the built-in one without an entry.
int PriceOf(const std::optional<Profile::Dto::PlayerWalletDto> Profile::EquipmentSettingsDto::*entry,
            int localPrice) {
    const std::optional<Profile::EquipmentSettingsDto>& settings = ProjectPrefsV2::Settings::FightEquipment();
    if (settings.has_value() && ((*settings).*entry).has_value()) {
        return ((*settings).*entry)->value;
    }
    return localPrice;
}

// Accessors of one equipment kind, held as function pointers so that each call reads the current
// value.
struct Kind {
    int (*count)();
    void (*setCount)(int32_t);
    int (*limit)();
    int (*price)();
};

Kind KindOf(Enums::Equipment equipment) {
    switch (equipment) {
        case Enums::Equipment::Grenade:
            return {&CharacterGroup::GrenadeCount, &CharacterGroup::SetGrenadeCount,
                    &CharacterGroup::GrenadeMaxCount, &EquipmentProvider::GrenadePrice};
        case Enums::Equipment::Aid:
            return {&CharacterGroup::AidCount, &CharacterGroup::SetAidCount, &CharacterGroup::AidMaxCount,
                    &EquipmentProvider::AidPrice};
        case Enums::Equipment::Armor:
            return {&CharacterGroup::ArmorCount, &CharacterGroup::SetArmorCount,
                    &CharacterGroup::ArmorMaxCount, &EquipmentProvider::ArmorPrice};
    }
    // Reached only by a value outside the three enumerators, such as one cast from an int.
    throw std::out_of_range("equipment");
}

void RedrawWidgets() {
    Ui::Hangar::MainScreen::ProfileValues::Invalidate();
}

}  // namespace

int EquipmentProvider::GrenadePrice() {
    return PriceOf(&Profile::EquipmentSettingsDto::grenade, GrenadePriceLocal);
}

int EquipmentProvider::AidPrice() {
    return PriceOf(&Profile::EquipmentSettingsDto::aid, AidPriceLocal);
}

int EquipmentProvider::ArmorPrice() {
    return PriceOf(&Profile::EquipmentSettingsDto::armor, ArmorPriceLocal);
}

// Can be negative: with 100 in the wallet and two grenades picked at 60 each, the result is -20.
int EquipmentProvider::GetSoftCurrencyAfterBuyIn() {
    return ProjectPrefsV2::Wallet::SoftCurrency() -
           (GrenadePrice() * CharacterGroup::GrenadeCount() + AidPrice() * CharacterGroup::AidCount() +
            ArmorPrice() * CharacterGroup::ArmorCount());
}

void EquipmentProvider::AddEquipment(Enums::Equipment equipment,
                                     const std::function<void()>& onNotEnoughMoney) {
    const Kind kind = KindOf(equipment);
    const int count = kind.count();
    // At the limit nothing happens: no callback and no redraw.
    if (count >= kind.limit()) {
        return;
    }
    // The balance already excludes earlier picks, so it need only cover one more unit. With 100 in
    // the wallet, a price of 30 and two picked, 40 is left: a third fits, a fourth does not.
    if (GetSoftCurrencyAfterBuyIn() < kind.price()) {
        // Calling an empty std::function would throw, so the callback is optional.
        if (onNotEnoughMoney) {
            onNotEnoughMoney();
        }
    } else {
        kind.setCount(count + 1);
    }
    RedrawWidgets();
}

// Drops the whole pick of this kind, not one unit: a count of 3 becomes 0.
void EquipmentProvider::RemoveEquipment(Enums::Equipment equipment) {
    const Kind kind = KindOf(equipment);
    if (kind.count() <= 0) {
        return;
    }
    kind.setCount(0);
    RedrawWidgets();
}

// Clears all three kinds together once the picks cost more than the wallet holds; a balance of
// exactly 0 keeps them.
void EquipmentProvider::ClearEquipmentIfEnoughMoney() {
    const bool anyScheduled = CharacterGroup::GrenadeCount() != 0 || CharacterGroup::AidCount() != 0 ||
                              CharacterGroup::ArmorCount() != 0;
    if (!anyScheduled || GetSoftCurrencyAfterBuyIn() >= 0) {
        return;
    }
    CharacterGroup::SetGrenadeCount(0);
    CharacterGroup::SetAidCount(0);
    CharacterGroup::SetArmorCount(0);
    RedrawWidgets();
}

// The list has an entry for each of the three kinds, even at count 0, with the price per unit.
std::vector<Profile::Dto::FightEquipmentDto> EquipmentProvider::GetFightEquipment() {
    using Profile::CharacterEquipmentType;
    return {
        {CharacterEquipmentType::Grenade, GrenadePrice(), CharacterGroup::GrenadeCount()},
        {CharacterEquipmentType::Aid, AidPrice(), CharacterGroup::AidCount()},
        {CharacterEquipmentType::Armor, ArmorPrice(), CharacterGroup::ArmorCount()},
    };
}

}  // namespace Script::Meta
