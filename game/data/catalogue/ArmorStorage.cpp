/*
 * Turns a constant table of body armour, one row per item with its five levels side by side, into
 * a list of items and a flat list of item levels. Values that do not depend on the level, such as
 * the opening level and the sprite names, are copied into each of the item's five level rows. The
 * accessors build their list once and return the same object on later calls.
 */
#include "game/data/catalogue/ArmorStorage.h"

#include <array>

#include "game/data/catalogue/CatalogueRules.h"

namespace Script::Storages {

namespace {

constexpr int32_t Levels = CatalogueRules::MaxLevel;

struct ArmorRow {
    int32_t Id;
    const char* ArmorName;
    int32_t LevelToOpen;
    // The leading 0 of the light armour is a real price: BuyPrice answers 0 for it, while an
    // unknown id gives an empty result.
    std::array<int32_t, Levels> Price;
    std::array<int32_t, Levels> ProtectionValue;
    // ProtectionValue / 1300, cut to two decimals, so 950 becomes 0.73. Raising the top protection
    // above 1300 would push the value past 1.
    std::array<float, Levels> ProtectionSliderValue;
    const char* SelectedSpriteName;
    const char* DeselectedSpriteName;
};

// clang-format off
constexpr std::array<ArmorRow, 3> Rows{{
    {1, "Light body armor",  0,  {0, 3120, 3750, 4370, 5000},        {900, 950, 1000, 1050, 1100},   {0.69f, 0.73f, 0.76f, 0.8f, 0.84f},  "Bulletproof_1_1", "Bulletproof_1_0"},
    {2, "Medium body armor", 6,  {1000, 4680, 5620, 6650, 7500},     {1000, 1050, 1100, 1150, 1200}, {0.76f, 0.8f, 0.84f, 0.88f, 0.92f},  "Bulletproof_2_1", "Bulletproof_2_0"},
    {3, "Heavy body armor",  10, {5000, 9370, 11250, 13100, 15600},  {1100, 1150, 1200, 1250, 1300}, {0.84f, 0.88f, 0.92f, 0.96f, 1.0f},  "Bulletproof_3_1", "Bulletproof_3_0"},
}};
// clang-format on

std::vector<ArmorStorage::Armor> BuildArmors() {
    std::vector<ArmorStorage::Armor> armors;
    for (const ArmorRow& row : Rows) {
        armors.push_back({row.Id, row.ArmorName});
    }
    return armors;
}

std::vector<ArmorStorage::ArmorParameter> BuildParameters() {
    std::vector<ArmorStorage::ArmorParameter> parameters;
    parameters.reserve(Rows.size() * Levels);
    for (const ArmorRow& row : Rows) {
        for (int32_t level = 0; level < Levels; ++level) {
            // Designated initialisers must follow the field order of ArmorParameter, or this does
            // not compile.
            parameters.push_back({
                .Id = row.Id,
                .Level = level + 1,
                .LevelToOpen = row.LevelToOpen,
                .Price = row.Price[level],
                .ProtectionValue = row.ProtectionValue[level],
                .ProtectionSliderValue = row.ProtectionSliderValue[level],
                .SelectedSpriteName = row.SelectedSpriteName,
                .DeselectedSpriteName = row.DeselectedSpriteName,
            });
        }
    }
    return parameters;
}

}  // namespace

const std::vector<ArmorStorage::Armor>& ArmorStorage::Armors() {
    static const std::vector<Armor> armors = BuildArmors();
    return armors;
}

const std::vector<ArmorStorage::ArmorParameter>& ArmorStorage::Parameters() {
    static const std::vector<ArmorParameter> parameters = BuildParameters();
    return parameters;
}

}  // namespace Script::Storages
