/*
 * Generates the soldier rows from seven rank rows crossed with four fractions and five levels, and
 * converts between soldier ids and their fraction and rank. The id is arithmetic, not stored in
 * the table: IdOf packs fraction and rank into it, and RankOf and FractionOf unpack it again.
 * These three must change together, along with the loop order that keeps the list sorted by id.
 * The public conversions check their range first, because the bare formulas give plausible answers
 * for bad input.
 */
#include "game/data/catalogue/CharacterStorage.h"

#include <array>

#include "game/data/catalogue/CatalogueRules.h"

namespace Script::Storages {

namespace {

constexpr int32_t Levels = CatalogueRules::MaxLevel;

// One rank; the four fractions share these values and differ only in id and sprite names.
struct RankRow {
    int32_t Rank;
    int32_t LevelToOpen;
    // Not ascending: from rank 2 on, buying costs more than the first upgrade, as with rank 2 at
    // 4500 and then 3120.
    std::array<int32_t, Levels> Price;
    std::array<int32_t, Levels> Hp;
    std::array<float, Levels> HealthSliderValue;
};

// clang-format off
//  rank LevelToOpen Price (levels 1..5)                      Hp                                HealthSliderValue
constexpr std::array<RankRow, CharacterStorage::Ranks> RankRows{{
    {1, 0,  {0, 1200, 1700, 2300, 3000},              {800, 850, 900, 950, 1000},       {0.5f, 0.53f, 0.56f, 0.59f, 0.62f}},
    {2, 3,  {4500, 3120, 3750, 4370, 5000},           {900, 950, 1000, 1050, 1100},     {0.56f, 0.59f, 0.62f, 0.65f, 0.68f}},
    {3, 6,  {9000, 4680, 5620, 6650, 7500},           {1000, 1050, 1100, 1150, 1200},   {0.62f, 0.65f, 0.68f, 0.71f, 0.75f}},
    {4, 10, {16000, 9370, 11250, 13100, 15000},       {1100, 1150, 1200, 1250, 1300},   {0.68f, 0.71f, 0.75f, 0.78f, 0.81f}},
    {5, 15, {31000, 15600, 18750, 21800, 25000},      {1200, 1250, 1300, 1350, 1400},   {0.75f, 0.78f, 0.81f, 0.84f, 0.87f}},
    {6, 21, {50000, 25000, 30000, 35000, 40000},      {1300, 1350, 1400, 1450, 1500},   {0.81f, 0.84f, 0.87f, 0.9f, 0.93f}},
    {7, 28, {100000, 31250, 37500, 43750, 50000},     {1400, 1450, 1500, 1550, 1600},   {0.87f, 0.9f, 0.93f, 0.96f, 1.0f}},
}};
// clang-format on

// Sprite prefixes by fraction value.
constexpr std::array<const char*, CharacterStorage::Fractions> SpritePrefixes{"Ger", "USA", "USSR", "Eng"};

// Expects a fraction of 0 to 3 and a rank of 1 to 7, which the callers ensure. Fraction 2 at rank
// 3 gives 2 * 4 + 2 + 1 = 11.
int32_t IdOf(int32_t fraction, int32_t rank) {
    return (rank - 1) * CharacterStorage::Fractions + fraction + 1;
}

std::vector<CharacterStorage::CharacterParameter> BuildParameters() {
    std::vector<CharacterStorage::CharacterParameter> rows;
    rows.reserve(RankRows.size() * CharacterStorage::Fractions * Levels);
    // Rank-major, then fraction: that is ascending id order.
    for (const RankRow& rank : RankRows) {
        for (int32_t fraction = 0; fraction < CharacterStorage::Fractions; ++fraction) {
            // Shared by the five levels; the suffix added below picks the selected (1) or
            // deselected (0) picture, so fraction 0 at rank 1 gives "Ger_1_1" and "Ger_1_0".
            const std::string sprite =
                std::string(SpritePrefixes[fraction]) + "_" + std::to_string(rank.Rank) + "_";
            for (int32_t level = 0; level < Levels; ++level) {
                rows.push_back({
                    .Id = IdOf(fraction, rank.Rank),
                    .Fraction = fraction,
                    .Level = level + 1,
                    .LevelToOpen = rank.LevelToOpen,
                    .Price = rank.Price[level],
                    .Hp = rank.Hp[level],
                    .HealthSliderValue = rank.HealthSliderValue[level],
                    .SelectedSpriteName = sprite + "1",
                    .DeselectedSpriteName = sprite + "0",
                    .SkinName = "Rank " + std::to_string(rank.Rank),
                });
            }
        }
    }
    return rows;
}

// The upper end is 7 * 4 = 28, so it follows the two constants when they change.
bool IsSoldierId(int32_t soldierId) {
    return soldierId >= 1 && soldierId <= CharacterStorage::Ranks * CharacterStorage::Fractions;
}

}  // namespace

const std::vector<CharacterStorage::CharacterParameter>& CharacterStorage::Parameters() {
    static const std::vector<CharacterParameter> rows = BuildParameters();
    return rows;
}

std::optional<int32_t> CharacterStorage::SoldierId(Enums::Fraction fraction, int32_t rank) {
    const auto value = static_cast<int32_t>(fraction);
    // Without this check fraction 4 at rank 1 would give id 5, which belongs to fraction 0 at rank
    // 2.
    if (value < 0 || value >= Fractions || rank < 1 || rank > Ranks) {
        return std::nullopt;
    }
    return IdOf(value, rank);
}

std::optional<int32_t> CharacterStorage::RankOf(int32_t soldierId) {
    if (!IsSoldierId(soldierId)) {
        return std::nullopt;
    }
    // Ids start at 1, so 1 is taken off before dividing: 11 gives 10 / 4 + 1 = 3, and 4 still
    // gives rank 1.
    return (soldierId - 1) / Fractions + 1;
}

std::optional<Enums::Fraction> CharacterStorage::FractionOf(int32_t soldierId) {
    if (!IsSoldierId(soldierId)) {
        return std::nullopt;
    }
    // The remainder is the fraction value: 11 gives 10 % 4 = 2.
    return static_cast<Enums::Fraction>((soldierId - 1) % Fractions);
}

int32_t CharacterStorage::SoldierIndexInFraction(Enums::Fraction fraction, int32_t soldierId) {
    const std::optional<Enums::Fraction> ownFraction = FractionOf(soldierId);
    // A result of 0 is also the index of a rank 1 soldier, so callers cannot tell a mismatch from
    // a match by it.
    if (!ownFraction || *ownFraction != fraction) {
        return 0;
    }
    // FractionOf returned a value, so the id is in range and RankOf has one too.
    return *RankOf(soldierId) - 1;
}

}  // namespace Script::Storages
