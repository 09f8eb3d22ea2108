#pragma once

#include <cstdint>
#include <span>

#include "game/data/catalogue/RandomDraw.h"
#include "game/foundation/Enums.h"

namespace Script::CharacterView {

// The weapons a fraction's soldiers carry, as weapon catalogue ids. The position in a list is the
// weapon's tier within the fraction: 0 the free starter rifle, 4 and 5 the shotgun and the
// flamethrower that every fraction shares.
class WeaponViewMap {
  public:
    static constexpr std::size_t TiersPerFraction = 6;

    // The fraction's list. Throws std::out_of_range naming "fraction" for a value outside the four.
    static std::span<const int32_t> GetFraction(Enums::Fraction fraction);
    // The starter rifle: 4, 11, 7 or 9.
    static int32_t GetDefaultWeaponForFraction(Enums::Fraction fraction);
    // The id at the tier `level`, clamped to 0..5.
    static int32_t GetWeaponOfLevel(Enums::Fraction fraction, int32_t level);

    // The weapon of a bot, by the player's level: the higher the player, the higher the tiers drawn.
    static int32_t GetRandomWeapon(Enums::Fraction fraction, int32_t playerLevel,
                                   const Storages::RandomDraw& draw);
    // The same for the current player (`ProjectPrefsV2::Player::Level`) with the game's random source.
    // Reads the profile mirror, so it is defined in the game library, not in the catalogue.
    static int32_t GetRandomWeapon(Enums::Fraction fraction);

    // The tier of the id in the first list, in fraction order, that holds it; 0 when none does.
    static int32_t GetWeaponIndexInFraction(int32_t id);
    // The highest tier in the fraction's list among the owned ids; -1 when none of them is in it (an
    // empty list included). `id` takes no part.
    static int32_t GetMaxOpenedIndexOfWeaponInFraction(int32_t id, std::span<const int32_t> playerWeapons,
                                                       Enums::Fraction fraction);
};

}  // namespace Script::CharacterView
