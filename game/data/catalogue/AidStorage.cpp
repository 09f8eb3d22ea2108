/*
 * Expands a compile-time table with one row per aid kit into the two lists AidStorage hands out:
 * one entry per kit, and one entry per kit and level. Each list is built on the first call of its
 * accessor and stays unchanged afterwards, so row pointers taken from it through CatalogueRules
 * keep working. The order of the table rows decides the order of both lists.
 */
#include "game/data/catalogue/AidStorage.h"

#include <array>

#include "game/data/catalogue/CatalogueRules.h"

namespace Script::Storages {

namespace {

// Sizes the per-level arrays. If MaxLevel grows and the rows are not extended, the code still
// compiles and the added levels get zeros.
constexpr int32_t Levels = CatalogueRules::MaxLevel;

struct AidRow {
    int32_t Id;
    const char* AidName;
    int32_t LevelToOpen;
    std::array<int32_t, Levels> Price;
    std::array<int32_t, Levels> HealValue;
    std::array<float, Levels> HealTime;
    // HealValue / 1300 (the largest heal here), cut to two decimals: 700 / 1300 = 0.538 gives
    // 0.53.
    std::array<float, Levels> HealSliderValue;
    const char* SelectedSpriteName;
    const char* DeselectedSpriteName;
};

// clang-format off
constexpr std::array<AidRow, 3> Rows{{
    {1, "Pills",         0,  {0, 1200, 1700, 2300, 3000},        {700, 750, 800, 850, 900},      {8, 8, 7, 7, 6}, {0.53f, 0.57f, 0.61f, 0.65f, 0.69f}, "Aids_1_1", "Aids_1_0"},
    {2, "Syringe",       6,  {3500, 4680, 5620, 6650, 7500},     {900, 950, 1000, 1050, 1100},   {7, 7, 6, 6, 5}, {0.69f, 0.73f, 0.76f, 0.8f, 0.84f},  "Aids_2_1", "Aids_2_0"},
    {3, "First aid kit", 10, {7000, 9370, 11250, 13100, 15000},  {1100, 1150, 1200, 1250, 1300}, {6, 6, 5, 5, 4}, {0.84f, 0.88f, 0.92f, 0.96f, 1.0f},  "Aids_3_1", "Aids_3_0"},
}};
// clang-format on

std::vector<AidStorage::Aid> BuildAids() {
    std::vector<AidStorage::Aid> aids;
    for (const AidRow& row : Rows) {
        aids.push_back({row.Id, row.AidName});
    }
    return aids;
}

std::vector<AidStorage::AidParameter> BuildParameters() {
    std::vector<AidStorage::AidParameter> parameters;
    parameters.reserve(Rows.size() * Levels);
    for (const AidRow& row : Rows) {
        // Index 0 is level 1: the Syringe at index 2 becomes its level 3 row, price 5620 and heal
        // 1000.
        for (int32_t level = 0; level < Levels; ++level) {
            parameters.push_back({
                .Id = row.Id,
                .Level = level + 1,
                .LevelToOpen = row.LevelToOpen,
                .Price = row.Price[level],
                .HealValue = row.HealValue[level],
                .HealTime = row.HealTime[level],
                .HealSliderValue = row.HealSliderValue[level],
                .SelectedSpriteName = row.SelectedSpriteName,
                .DeselectedSpriteName = row.DeselectedSpriteName,
            });
        }
    }
    return parameters;
}

}  // namespace

const std::vector<AidStorage::Aid>& AidStorage::Aids() {
    static const std::vector<Aid> aids = BuildAids();
    return aids;
}

const std::vector<AidStorage::AidParameter>& AidStorage::Parameters() {
    static const std::vector<AidParameter> parameters = BuildParameters();
    return parameters;
}

}  // namespace Script::Storages
