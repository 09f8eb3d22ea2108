/*
 * Builds the grenade catalogue from a constant table: a short list of ids and names, and a list
 * with one row for each grenade at each level. Both come from the same table rows, so an id in one
 * list has its counterpart in the other. The work happens once per list, on first use, and callers
 * share the resulting constant vector by reference.
 */
#include "game/data/catalogue/GrenadeStorage.h"

#include <array>

#include "game/data/catalogue/CatalogueRules.h"

namespace Script::Storages {

namespace {

constexpr int32_t Levels = CatalogueRules::MaxLevel;

// One grenade with its levels as columns. The arrays run in parallel: position n in each of them
// describes level n + 1.
struct GrenadeRow {
    int32_t Id;
    const char* GrenadeName;
    int32_t LevelToOpen;
    std::array<int32_t, Levels> Price;
    std::array<int32_t, Levels> Damage;
    // Damage / 1500, cut and not rounded: 700 / 1500 = 0.466 is stored as 0.46. A new highest
    // damage means recomputing the whole column.
    std::array<float, Levels> DamageSliderValue;
    std::array<int32_t, Levels> Radius;
    // Radius / 10, where 10 is the radius of the last grenade at level 5; a radius of 7 gives 0.7.
    std::array<float, Levels> RadiusSliderValue;
    const char* SelectedSpriteName;
    const char* DeselectedSpriteName;
};

// clang-format off
constexpr std::array<GrenadeRow, 4> Rows{{
    {1, "RGD 33", 0,  {0, 3500, 4000, 4500, 5000},           {600, 650, 700, 750, 800},       {0.4f, 0.43f, 0.46f, 0.5f, 0.53f},  {4, 4, 5, 5, 6},  {0.4f, 0.4f, 0.5f, 0.5f, 0.6f}, "Grenade_1_1", "Grenade_1_0"},
    {2, "M 24",   6,  {3000, 8500, 9000, 9500, 10000},       {900, 950, 1000, 1050, 1100},    {0.6f, 0.63f, 0.66f, 0.7f, 0.73f},  {5, 5, 6, 6, 7},  {0.5f, 0.5f, 0.6f, 0.6f, 0.7f}, "Grenade_2_1", "Grenade_2_0"},
    {3, "MK 1",   15, {25000, 37500, 45000, 52500, 60000},   {1100, 1150, 1200, 1250, 1300},  {0.73f, 0.76f, 0.8f, 0.83f, 0.86f}, {6, 6, 7, 7, 8},  {0.6f, 0.6f, 0.7f, 0.7f, 0.8f}, "Grenade_3_1", "Grenade_3_0"},
    {4, "MK 2",   21, {50000, 51250, 61500, 71750, 82000},   {1300, 1350, 1400, 1450, 1500},  {0.86f, 0.9f, 0.93f, 0.96f, 1.0f},  {7, 7, 8, 8, 10}, {0.7f, 0.7f, 0.8f, 0.8f, 1.0f}, "Grenade_4_1", "Grenade_4_0"},
}};
// clang-format on

std::vector<GrenadeStorage::Grenade> BuildGrenades() {
    std::vector<GrenadeStorage::Grenade> grenades;
    for (const GrenadeRow& row : Rows) {
        grenades.push_back({row.Id, row.GrenadeName});
    }
    return grenades;
}

std::vector<GrenadeStorage::GrenadeParameter> BuildParameters() {
    std::vector<GrenadeStorage::GrenadeParameter> parameters;
    // 4 grenades * 5 levels = 20 rows, reserved up front so that the vector does not reallocate
    // while it fills.
    parameters.reserve(Rows.size() * Levels);
    for (const GrenadeRow& row : Rows) {
        // The outer loop goes by grenade and the inner one by level, which gives the order the
        // header promises: "M 24" at level 1 is row 5, counted from 0.
        for (int32_t level = 0; level < Levels; ++level) {
            parameters.push_back({
                .Id = row.Id,
                .Level = level + 1,
                .LevelToOpen = row.LevelToOpen,
                .Price = row.Price[level],
                .Damage = row.Damage[level],
                .DamageSliderValue = row.DamageSliderValue[level],
                .Radius = row.Radius[level],
                .RadiusSliderValue = row.RadiusSliderValue[level],
                .SelectedSpriteName = row.SelectedSpriteName,
                .DeselectedSpriteName = row.DeselectedSpriteName,
            });
        }
    }
    return parameters;
}

}  // namespace

const std::vector<GrenadeStorage::Grenade>& GrenadeStorage::Grenades() {
    static const std::vector<Grenade> grenades = BuildGrenades();
    return grenades;
}

const std::vector<GrenadeStorage::GrenadeParameter>& GrenadeStorage::Parameters() {
    // A local static is initialised on the first call, and the language makes concurrent first
    // calls wait for it. CatalogueRules returns pointers into this vector, so it must stay const.
    static const std::vector<GrenadeParameter> parameters = BuildParameters();
    return parameters;
}

}  // namespace Script::Storages
