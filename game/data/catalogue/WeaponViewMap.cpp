/*
 * Translates between a fraction's weapon tiers and weapon ids, and draws weapons for bots. Four
 * fixed lists hold the ids. Most methods reach them through GetFraction, which throws for an
 * unknown fraction, while GetWeaponIndexInFraction searches all the lists and needs no fraction.
 * Tiers that come from a level or a draw are clamped before they index a list.
 */
#include "game/data/catalogue/WeaponViewMap.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace Script::CharacterView {

namespace {

using Tiers = std::array<int32_t, WeaponViewMap::TiersPerFraction>;

// Position = tier within the fraction.
constexpr Tiers _germanyWeapons{4, 3, 8, 13, 16, 17};
// The numbers are positions in WeaponStorage::Weapons(): here Springfield, M1 Garand, Thompson,
// Browning M1919, Shotgun, Flamethrower.
constexpr Tiers _usaWeapons{11, 6, 15, 1, 16, 17};
constexpr Tiers _ussrWeapons{7, 14, 10, 2, 16, 17};
constexpr Tiers _englandWeapons{9, 5, 0, 12, 16, 17};

}  // namespace

std::span<const int32_t> WeaponViewMap::GetFraction(Enums::Fraction fraction) {
    switch (fraction) {
        case Enums::Fraction::Germany:
            return _germanyWeapons;
        case Enums::Fraction::Usa:
            return _usaWeapons;
        case Enums::Fraction::Ussr:
            return _ussrWeapons;
        case Enums::Fraction::England:
            return _englandWeapons;
    }
    // Reached only by a number cast to Fraction that matches none of the four;
    // DefaultWeaponForStoredFraction relies on catching this exception.
    throw std::out_of_range("Argument out of range: fraction " +
                            std::to_string(static_cast<int32_t>(fraction)));
}

int32_t WeaponViewMap::GetDefaultWeaponForFraction(Enums::Fraction fraction) {
    return GetFraction(fraction)[0];
}

int32_t WeaponViewMap::GetWeaponOfLevel(Enums::Fraction fraction, int32_t level) {
    const std::span<const int32_t> weapons = GetFraction(fraction);
    const int32_t last = static_cast<int32_t>(weapons.size()) - 1;
    return weapons[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

int32_t WeaponViewMap::GetRandomWeapon(Enums::Fraction fraction, int32_t playerLevel,
                                       const Storages::RandomDraw& draw) {
    const std::span<const int32_t> weapons = GetFraction(fraction);
    const auto count = static_cast<int32_t>(weapons.size());

    // The upper bound of a draw is exclusive, so levels 2 and 3 give tier 0 or 1. With a uniform
    // source, levels 4 to 9 give tier 2 at once in 71 of 101 cases and split the other 30 evenly
    // between tiers 1 and 2, which makes 86 in 101 for tier 2.
    int32_t tier = 0;
    if (playerLevel < 2) {
        tier = 0;
    } else if (playerLevel <= 3) {
        tier = draw(0, 2);
    } else if (playerLevel <= 9) {
        // Mostly the third tier; otherwise the second or the third again.
        tier = draw(0, 101) >= 30 ? 2 : draw(1, 3);
    } else if (playerLevel <= 14) {
        tier = draw(2, 4);
    } else if (playerLevel <= 20) {
        // count - 1 is 5, so this draws tiers 2 to 4: the shotgun can come up, the flamethrower
        // only from level 21 on.
        tier = draw(2, count - 1);
    } else {
        tier = draw(2, count);
    }
    // A draw outside the list (a faulty source) must not read past it.
    return weapons[static_cast<std::size_t>(std::clamp(tier, 0, count - 1))];
}

int32_t WeaponViewMap::GetWeaponIndexInFraction(int32_t id) {
    // Ids 16 and 17 are in all four lists, but at the same tiers, so finding them in the first one
    // gives the right answer for every fraction. An unknown id returns 0, just like a starter
    // rifle.
    for (const Tiers* weapons : {&_germanyWeapons, &_usaWeapons, &_ussrWeapons, &_englandWeapons}) {
        const auto found = std::find(weapons->begin(), weapons->end(), id);
        if (found != weapons->end()) {
            return static_cast<int32_t>(found - weapons->begin());
        }
    }
    return 0;
}

int32_t WeaponViewMap::GetMaxOpenedIndexOfWeaponInFraction(int32_t /*id*/,
                                                           std::span<const int32_t> playerWeapons,
                                                           Enums::Fraction fraction) {
    const std::span<const int32_t> weapons = GetFraction(fraction);
    // Stays below every real tier, so -1 remains distinct from owning only the starter rifle,
    // which gives 0.
    int32_t highest = -1;
    for (const int32_t owned : playerWeapons) {
        const auto found = std::find(weapons.begin(), weapons.end(), owned);
        if (found != weapons.end()) {
            highest = std::max(highest, static_cast<int32_t>(found - weapons.begin()));
        }
    }
    return highest;
}

}  // namespace Script::CharacterView
