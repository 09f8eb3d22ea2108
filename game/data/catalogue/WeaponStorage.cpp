/*
 * Joins three compile-time tables into the two weapon lists that callers read. WeaponRows yields
 * one Weapon per id, while ConstantRows and LevelRows are merged into one WeaponParameters per id
 * and level. The merge goes by position and not by search, so the tables must keep the same order,
 * which a static_assert enforces. Each list is built on the first call of its accessor and
 * returned by const reference from then on.
 */
#include "game/data/catalogue/WeaponStorage.h"

#include <array>

#include "game/data/catalogue/CatalogueRules.h"

namespace Script::Storages {

namespace {

using Enums::WeaponAimingType;
using Enums::WeaponRange;

// Sizes the per-level arrays, whose rows are written out with five values. Raising MaxLevel alone
// would still compile, because missing array elements become zero, and would add levels with no
// damage and a price of 0. Lowering it stops the build, as the rows then have too many values.
constexpr int32_t Levels = CatalogueRules::MaxLevel;

// Plain character pointers let the table be constexpr, which the static_assert below depends on.
// BuildWeapons turns them into std::string, so none of them may be null.
struct WeaponRow {
    int32_t Id;
    const char* WeaponName;
    const char* PrefabName;
    int32_t Price;
    const char* SpriteName;
    WeaponRange Range;
    WeaponAimingType AimingType;
};

// Stats that are the same at every level.
struct WeaponConstants {
    int32_t Id;
    int32_t Distance;
    int32_t Magazine;
    float FireRate;
    float ReloadTime;
    // One value per weapon, whatever its upgrade level. The level bands in
    // WeaponViewMap::GetRandomWeapon start at the same numbers (2, 4, 10, 15 and 21), so change
    // the two together.
    int32_t LevelToOpen;
    // Distance as a share of the longest one in the table, 26, cut to two decimals: 18 / 26 =
    // 0.692 is entered as 0.69 and 22 / 26 = 0.846 as 0.84. Nothing calculates it, so a weapon
    // reaching further than 26 means redoing the whole column.
    float DistanceSliderValue;
    // A high value stands for slow fire: Mosin, with the longest gap between shots (2.1), has 1.0,
    // and Flamethrower, with the shortest (0.13), has 0.06.
    float FireRateSliderValue;
    const char* DeselectedSpriteName;
    const char* SelectedSpriteName;
};

// Stats with one value per level, levels 1 to 5.
struct WeaponLevels {
    // Read only by IdsFollowPositions; the id that ends up in the parameters comes from the
    // WeaponConstants row.
    int32_t Id;
    std::array<int32_t, Levels> Damage;
    std::array<int32_t, Levels> Ammunition;
    // The first element is the purchase, each later one a single upgrade step and not a running
    // total. Taking Kar98k from level 1 to level 5 costs 1200 + 2500 + 3700 + 5000 = 12400.
    std::array<int32_t, Levels> Price;
    // Share of the same weapon's level-5 damage, so every row ends at 1.0 and the values do not
    // compare between weapons. Bren starts at 80 / 125 = 0.64 and Kar98k at 282 / 490 = 0.57,
    // although Kar98k hits harder. Entered by hand: a change to Damage needs a matching change
    // here.
    std::array<float, Levels> DamageSliderValue;
    // Built the same way from the level-5 ammunition: Mosin starts at 50 / 250 = 0.2. Where a
    // level adds no rounds the value repeats, as with the 150, 150 of Browning M1919, which gives
    // 0.33 twice.
    std::array<float, Levels> AmmunitionSliderValue;
};

// clang-format off
constexpr std::array<WeaponRow, 18> WeaponRows{{
    {0, "Bren", "Bren", 55000, "England/Bren_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {1, "Browning M1919", "BrowningM1919", 120000, "USA/BrowningM1919_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {2, "DPM", "DPM", 120000, "USSR/DPM_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {3, "Gewehr 43", "Gewehr_43", 40000, "Germany/Gewehr-43_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {4, "Kar98k", "Kar98k", 0, "Germany/Kar98k_SM", WeaponRange::FullRange, WeaponAimingType::Sniper},
    {5, "Lee Enfield 44", "Lee_Enfield44", 40000, "England/Lee-Enfield-№4_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {6, "M1 Garand", "M1Garand", 40000, "USA/M1Garand_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {7, "Mosin", "Mosin", 0, "USSR/Mosin_SM", WeaponRange::FullRange, WeaponAimingType::Sniper},
    {8, "MP40", "MP40", 55000, "Germany/MP40_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {9, "Pattern 1914", "Pattern_1914", 0, "England/Pattern-1914_SM", WeaponRange::FullRange, WeaponAimingType::Sniper},
    {10, "PPSh 40", "PPSh_40", 55000, "USSR/PPSh-40_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {11, "Springfield", "Springfield", 0, "USA/Springfield_SM", WeaponRange::FullRange, WeaponAimingType::Sniper},
    {12, "Sten", "Sten", 120000, "England/Sten_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {13, "Sturmgevehr 44", "Sturmgevehr_44", 120000, "Germany/Sturmgewehr-44_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {14, "SVT 40", "SVT_40", 40000, "USSR/SVT-40_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {15, "Thompson", "Thompson", 55000, "USA/Thompson_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {16, "Shotgun", "Shotgun", 180000, "Epic/Shotgun_SM", WeaponRange::FullRange, WeaponAimingType::Default},
    {17, "Flamethrower", "Flamethrower", 250000, "Epic/Flamethrower_SM", WeaponRange::MidRange, WeaponAimingType::Default},
}};

//  Id  Distance Magazine FireRate ReloadTime LevelToOpen DistanceSlider FireRateSlider  Deselected, Selected
constexpr std::array<WeaponConstants, 18> ConstantRows{{
    {0,  18,  30, 0.2f,  4,  4,  0.69f, 0.09f, "Bren_0", "Bren_1"},
    {1,  22, 150, 0.15f, 4,  10, 0.84f, 0.07f, "BrowningM1919_0", "BrowningM1919_1"},
    {2,  22,  32, 0.2f,  4,  10, 0.84f, 0.09f, "DPM_0", "DPM_1"},
    {3,  26,  10, 1.7f,  12, 2,  1.0f,  0.8f,  "Gewehr-43_0", "Gewehr-43_1"},
    {4,  22,   5, 1.8f,  12, 1,  0.84f, 0.85f, "Kar98k_0", "Kar98k_1"},
    {5,  26,  10, 1.5f,  6,  2,  1.0f,  0.71f, "Lee-Enfield-№4_0", "Lee-Enfield-№4_1"},
    {6,  26,   8, 1.65f, 10, 2,  1.0f,  0.78f, "M1Garand_0", "M1Garand_1"},
    {7,  22,   5, 2.1f,  10, 1,  0.84f, 1.0f,  "Mosin_0", "Mosin_1"},
    {8,  18,  32, 0.4f,  4,  4,  0.69f, 0.19f, "MP40_0", "MP40_1"},
    {9,  22,   5, 1.9f,  10, 1,  0.84f, 0.56f, "Pattern-1914_0", "Pattern-1914_1"},
    {10, 18,  71, 0.25f, 4,  4,  0.69f, 0.11f, "PPSh-40_0", "PPSh-40_1"},
    {11, 22,   5, 2.0f,  10, 1,  0.84f, 0.95f, "Springfield_0", "Springfield_1"},
    {12, 22,  32, 0.22f, 4,  10, 0.84f, 0.1f,  "Sten_0", "Sten_1"},
    {13, 22,  30, 0.2f,  4,  10, 0.84f, 0.09f, "Sturmgewehr-44_0", "Sturmgewehr-44_1"},
    {14, 26,  30, 1.6f,  6,  2,  1.0f,  0.76f, "SVT-40_0", "SVT-40_1"},
    {15, 18,  30, 0.32f, 4,  4,  0.69f, 0.15f, "Thompson_0", "Thompson_1"},
    {16, 16,   5, 1.0f,  3,  15, 0.61f, 0.47f, "Shotgun_SM_0", "Shotgun_SM_1"},
    {17, 16,  50, 0.13f, 4,  21, 0.61f, 0.06f, "Flamethrower_0", "Flamethrower_1"},
}};

//  Id  Damage                    Ammunition                 Price                                DamageSlider                        AmmunitionSlider
constexpr std::array<WeaponLevels, 18> LevelRows{{
    {0,  {80, 91, 102, 114, 125},   {180, 210, 240, 270, 300}, {55000, 10000, 12000, 14000, 16000},  {0.64f, 0.72f, 0.81f, 0.91f, 1.0f}, {0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
    {1,  {86, 102, 118, 135, 152},  {150, 150, 300, 300, 450}, {12000, 25000, 30000, 35000, 40000}, {0.56f, 0.67f, 0.77f, 0.88f, 1.0f}, {0.33f, 0.33f, 0.66f, 0.66f, 1.0f}},
    {2,  {114, 131, 147, 164, 180}, {141, 188, 235, 282, 329}, {12000, 25000, 30000, 35000, 40000}, {0.63f, 0.72f, 0.81f, 0.91f, 1.0f}, {0.42f, 0.57f, 0.71f, 0.85f, 1.0f}},
    {3,  {459, 510, 561, 611, 679}, {80, 110, 140, 170, 200},  {40000, 7000, 9000, 11000, 13000},   {0.67f, 0.75f, 0.82f, 0.89f, 1.0f}, {0.4f, 0.55f, 0.7f, 0.85f, 1.0f}},
    {4,  {282, 332, 380, 440, 490}, {60, 70, 80, 90, 100},     {0, 1200, 2500, 3700, 5000},         {0.57f, 0.67f, 0.77f, 0.89f, 1.0f}, {0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
    {5,  {405, 455, 510, 555, 612}, {80, 100, 120, 140, 160},  {40000, 7000, 9000, 11000, 13000},   {0.66f, 0.74f, 0.83f, 0.9f, 1.0f},  {0.5f, 0.62f, 0.75f, 0.9f, 1.0f}},
    {6,  {445, 490, 550, 596, 652}, {64, 96, 120, 144, 184},   {40000, 7000, 9000, 11000, 13000},   {0.68f, 0.75f, 0.84f, 0.91f, 1.0f}, {0.34f, 0.52f, 0.65f, 0.78f, 1.0f}},
    {7,  {329, 379, 430, 480, 531}, {50, 100, 150, 200, 250},  {0, 1200, 2500, 3700, 5000},         {0.61f, 0.71f, 0.8f, 0.9f, 1.0f},   {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
    {8,  {160, 170, 182, 194, 205}, {96, 128, 160, 192, 224},  {55000, 10000, 12000, 14000, 16000}, {0.78f, 0.82f, 0.88f, 0.94f, 1.0f}, {0.42f, 0.57f, 0.71f, 0.85f, 1.0f}},
    {9,  {300, 350, 400, 450, 500}, {50, 75, 100, 125, 150},   {0, 1200, 2500, 3700, 5000},         {0.6f, 0.7f, 0.8f, 0.9f, 1.0f},     {0.33f, 0.5f, 0.66f, 0.83f, 1.0f}},
    {10, {100, 112, 123, 133, 145}, {71, 142, 213, 284, 355},  {55000, 10000, 12000, 14000, 16000}, {0.68f, 0.77f, 0.84f, 0.91f, 1.0f}, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
    {11, {314, 364, 415, 466, 517}, {45, 60, 75, 90, 115},     {0, 1200, 2500, 3700, 5000},         {0.6f, 0.7f, 0.8f, 0.9f, 1.0f},     {0.39f, 0.52f, 0.65f, 0.78f, 1.0f}},
    {12, {125, 141, 157, 173, 190}, {192, 224, 256, 288, 320}, {120000, 25000, 30000, 35000, 40000}, {0.65f, 0.74f, 0.82f, 0.91f, 1.0f}, {0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
    {13, {114, 132, 148, 167, 188}, {150, 180, 210, 240, 270}, {120000, 25000, 30000, 35000, 40000}, {0.6f, 0.7f, 0.8f, 0.9f, 1.0f},    {0.55f, 0.66f, 0.77f, 0.88f, 1.0f}},
    {14, {432, 483, 534, 585, 640}, {70, 100, 150, 200, 250},  {40000, 7000, 9000, 11000, 15000},   {0.67f, 0.75f, 0.83f, 0.91f, 1.0f}, {0.28f, 0.4f, 0.6f, 0.8f, 1.0f}},
    {15, {128, 139, 141, 152, 165}, {90, 120, 150, 180, 210},  {55000, 10000, 12000, 14000, 16000}, {0.77f, 0.84f, 0.85f, 0.92f, 1.0f}, {0.42f, 0.57f, 0.71f, 0.85f, 1.0f}},
    {16, {630, 650, 670, 690, 710}, {75, 100, 125, 150, 175},  {180000, 37500, 45000, 52500, 60000}, {0.88f, 0.91f, 0.94f, 0.97f, 1.0f}, {0.42f, 0.57f, 0.71f, 0.85f, 1.0f}},
    {17, {91, 105, 120, 136, 153},  {300, 350, 400, 450, 500}, {25000, 51250, 61500, 71750, 82000}, {0.59f, 0.68f, 0.78f, 0.88f, 1.0f}, {0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
}};
// clang-format on

// Every reader may index the weapon list by id, and the two stat tables are joined by position.
constexpr bool IdsFollowPositions() {
    // Runs during compilation, where reading past the end of a shorter table is itself a compile
    // error. A row left out at the end is caught too: its zero-filled Id of 0 differs from its
    // position.
    for (std::size_t i = 0; i < WeaponRows.size(); ++i) {
        const auto id = static_cast<int32_t>(i);
        if (WeaponRows[i].Id != id || ConstantRows[i].Id != id || LevelRows[i].Id != id) {
            return false;
        }
    }
    return true;
}
// A new weapon therefore needs the next free id, a row at the end of each table and all three
// array sizes raised. Inserting a row in the middle would renumber the weapons after it, whose ids
// are already stored in profiles.
static_assert(IdsFollowPositions(), "weapon ids must equal their positions in all three tables");

std::vector<WeaponStorage::Weapon> BuildWeapons() {
    std::vector<WeaponStorage::Weapon> weapons;
    weapons.reserve(WeaponRows.size());
    for (const WeaponRow& row : WeaponRows) {
        // Filled by position, so the values must follow the member order of Weapon. WeaponName and
        // PrefabName are both strings, and exchanging them would go unnoticed by the compiler.
        weapons.push_back(
            {row.Id, row.WeaponName, row.PrefabName, row.Price, row.SpriteName, row.Range, row.AimingType});
    }
    return weapons;
}

// The outer loop runs over weapons and the inner one over levels, which gives the documented order
// by id, then level. The row of weapon w at level n lands at w * Levels + n - 1; PPSh 40 (id 10)
// at level 3 is row 10 * 5 + 2 = 52, with damage 123, ammunition 213 and price 12000.
std::vector<WeaponStorage::WeaponParameters> BuildParameters() {
    std::vector<WeaponStorage::WeaponParameters> parameters;
    parameters.reserve(ConstantRows.size() * Levels);
    for (std::size_t weapon = 0; weapon < ConstantRows.size(); ++weapon) {
        const WeaponConstants& same = ConstantRows[weapon];
        const WeaponLevels& byLevel = LevelRows[weapon];
        for (int32_t level = 0; level < Levels; ++level) {
            // The names must stay in the declaration order of WeaponParameters, as C++ requires of
            // designated initialisers. A member left out here would silently keep its default, 0
            // or an empty string. The stored Level counts from 1, while the arrays are indexed
            // from 0.
            parameters.push_back({
                .Id = same.Id,
                .Level = level + 1,
                .Damage = byLevel.Damage[level],
                .Distance = same.Distance,
                .Ammunition = byLevel.Ammunition[level],
                .FireRate = same.FireRate,
                .DeselectedSpriteName = same.DeselectedSpriteName,
                .SelectedSpriteName = same.SelectedSpriteName,
                .LevelToOpen = same.LevelToOpen,
                .DamageSliderValue = byLevel.DamageSliderValue[level],
                .DistanceSliderValue = same.DistanceSliderValue,
                .AmmunitionSliderValue = byLevel.AmmunitionSliderValue[level],
                .FireRateSliderValue = same.FireRateSliderValue,
                .Price = byLevel.Price[level],
                .Magazine = same.Magazine,
                .ReloadTime = same.ReloadTime,
            });
        }
    }
    return parameters;
}

}  // namespace

// The function-local static is initialised once, even when several threads make the first call
// together. Being const, the vector never reallocates, so references to its elements stay valid.
const std::vector<WeaponStorage::Weapon>& WeaponStorage::Weapons() {
    static const std::vector<Weapon> weapons = BuildWeapons();
    return weapons;
}

// Built separately from Weapons(), so the two may be called in either order.
const std::vector<WeaponStorage::WeaponParameters>& WeaponStorage::Parameters() {
    static const std::vector<WeaponParameters> parameters = BuildParameters();
    return parameters;
}

}  // namespace Script::Storages
