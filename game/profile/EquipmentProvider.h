#pragma once

#include <functional>
#include <vector>

#include "game/foundation/Enums.h"
#include "game/profile/records/StartFightRequestDto.h"

namespace Script::Meta {

// The consumables scheduled for the next fight: grenades, aid kits and armour, priced in soft currency.
// The schedule is the three stored counts of ProjectPrefsV2::Character; it survives fights and restarts
// and changes only here. Prices come from the backend's settings, else the built-in ones.
// Main thread only.
class EquipmentProvider {
  public:
    EquipmentProvider() = delete;

    static constexpr int GrenadePriceLocal = 20;
    static constexpr int AidPriceLocal = 10;
    static constexpr int ArmorPriceLocal = 25;

    static int GrenadePrice();
    static int AidPrice();
    static int ArmorPrice();

    // Soft currency minus the price of everything scheduled; negative once the money no longer covers it.
    static int GetSoftCurrencyAfterBuyIn();
    // Schedules one more item unless the limit is reached; calls `onNotEnoughMoney` instead when the
    // money left does not cover one. Throws std::out_of_range for a value that names no kind.
    static void AddEquipment(Enums::Equipment equipment, const std::function<void()>& onNotEnoughMoney);
    // Clears the whole schedule of the kind.
    static void RemoveEquipment(Enums::Equipment equipment);
    // Drops the whole schedule when the money does not cover it.
    static void ClearEquipmentIfEnoughMoney();
    // The fight-start report's three lines, grenade, aid kit, armour, made from the values current now
    // (also for a count of 0).
    static std::vector<Profile::Dto::FightEquipmentDto> GetFightEquipment();
};

}  // namespace Script::Meta
