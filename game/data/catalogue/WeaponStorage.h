#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/foundation/Enums.h"

namespace Script::Storages {

// The 18 weapons a player can own, with their stats at levels 1 to 5. Weapon ids 0 to 17 equal their
// position in `Weapons()`; they are the ids stored in the profile and sent to the backend, and are not
// the values of Enums::Weapons, which lists the same weapons in another order.
class WeaponStorage {
  public:
    struct Weapon {
        int32_t Id = 0;
        std::string WeaponName{};  // shown unchanged, not localised
        std::string PrefabName{};  // object template under "Weapons/"
        int32_t Price = 0;         // the price on the weapon cards; buying charges the level-1 row's Price
        std::string SpriteName{};  // icon of the first-generation weapon list
        Enums::WeaponRange Range = Enums::WeaponRange::FullRange;
        Enums::WeaponAimingType AimingType = Enums::WeaponAimingType::Default;
    };

    struct WeaponParameters {
        int32_t Id = 0;
        int32_t Level = 0;
        int32_t Damage = 0;      // of one hit
        int32_t Distance = 0;    // shown in the hangar
        int32_t Ammunition = 0;  // rounds carried besides the magazine
        float FireRate = 0;      // seconds between shots
        std::string DeselectedSpriteName{};
        std::string SelectedSpriteName{};
        int32_t LevelToOpen = 0;
        float DamageSliderValue = 0;
        float DistanceSliderValue = 0;
        float AmmunitionSliderValue = 0;
        float FireRateSliderValue = 0;
        int32_t Price = 0;  // level 1: buying; levels 2 to 5: upgrading to that level
        int32_t Magazine = 0;
        float ReloadTime = 0;  // seconds
    };

    // Ordered by id.
    static const std::vector<Weapon>& Weapons();
    // Ordered by id, then by level (90 rows).
    static const std::vector<WeaponParameters>& Parameters();
};

}  // namespace Script::Storages
