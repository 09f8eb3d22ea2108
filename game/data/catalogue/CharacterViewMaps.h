#pragma once

#include <cstdint>
#include <span>

#include "game/data/catalogue/CharacterViewMap.h"
#include "game/data/catalogue/RandomDraw.h"
#include "game/foundation/Enums.h"

namespace Script::CharacterView {

// The look of each fraction's soldier at each of the seven ranks; the index into a fraction's list is
// the rank minus 1.
class CharacterViewMaps {
  public:
    static constexpr std::size_t MapsPerFraction = 7;

    // The fraction's seven maps. Throws std::out_of_range naming "fraction" for a value outside the four.
    static std::span<const CharacterViewMap> GetFraction(Enums::Fraction fraction);
    // The last index of the fraction's list (6). Same error for a bad fraction.
    static int32_t GetFractionViewsMaxIndex(Enums::Fraction fraction);
    // The fraction's map at the index clamped to 0..GetFractionViewsMaxIndex. Same error for a bad fraction.
    static CharacterViewMap GetViewMapOfFractionForLevel(Enums::Fraction fraction, int32_t indexInFraction);

    // Any fraction and any index, the last one included.
    static CharacterViewMap GetRandomViewMap(Enums::Fraction& fraction, int32_t& level,
                                             const Storages::RandomDraw& draw);

    // The look of a bot: any fraction, and an index below a bound that follows the player. The bound is
    // 1 while the player is in the sandbox, otherwise the smaller of the last index and
    // `playerMaxLevel` + 3; so bots never wear the last rank's look.
    static CharacterViewMap GetRandomViewMapBalancedToPlayer(Enums::Fraction& fraction, int32_t& level,
                                                             bool playerIsSandBox, int32_t playerMaxLevel,
                                                             const Storages::RandomDraw& draw);

    // The same two for the current player (`ProjectPrefsV2::Player::IsSandBox`,
    // `ProjectPrefsV2::Character::MaxLevel`) with the game's random source. They read the profile
    // mirror, so they are defined in the game library, not in the catalogue.
    static CharacterViewMap GetRandomViewMap(Enums::Fraction& fraction, int32_t& level);
    static CharacterViewMap GetRandomViewMapBalancedToPlayer(Enums::Fraction& fraction, int32_t& level);
};

}  // namespace Script::CharacterView
