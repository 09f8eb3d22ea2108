#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/Enums.h"

namespace Script::Storages {

// The 28 soldiers: seven ranks for each of the four fractions, each at levels 1 to 5. There is no
// separate item list; the rows carry everything.
//
// Soldier id rule: the soldier of fraction f (Germany 0, Usa 1, Ussr 2, England 3) at rank r (1 to 7)
// has the id (r - 1) * 4 + f + 1, so ids 1 to 28 run rank by rank, fractions in order within a rank.
class CharacterStorage {
  public:
    struct CharacterParameter {
        int32_t Id = 0;
        int32_t Fraction = 0;  // an Enums::Fraction value
        int32_t Level = 0;
        int32_t LevelToOpen = 0;
        int32_t Price = 0;  // level 1: buying; levels 2 to 5: upgrading to that level
        int32_t Hp = 0;
        float HealthSliderValue = 0;  // Hp / 1600, cut to two decimals
        std::string SelectedSpriteName{};
        std::string DeselectedSpriteName{};
        std::string SkinName{};  // display name of the rank, "Rank 1" to "Rank 7"
    };

    static constexpr int32_t Ranks = 7;
    static constexpr int32_t Fractions = 4;

    // Ordered by id, then by level (140 rows).
    static const std::vector<CharacterParameter>& Parameters();

    // The soldier id of a fraction at a rank; empty for a fraction or rank outside the catalogue.
    static std::optional<int32_t> SoldierId(Enums::Fraction fraction, int32_t rank);
    // The inverse of SoldierId; empty for an id outside 1 to 28.
    static std::optional<int32_t> RankOf(int32_t soldierId);
    static std::optional<Enums::Fraction> FractionOf(int32_t soldierId);

    // The position (from 0) of the soldier among its fraction's soldiers ordered by id, which is the
    // soldier's rank minus 1; 0 when the id is not a soldier of that fraction.
    static int32_t SoldierIndexInFraction(Enums::Fraction fraction, int32_t soldierId);
};

}  // namespace Script::Storages
