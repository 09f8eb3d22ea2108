#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Script::Storages {

// The 3 armour items (ids 1 to 3), each at levels 1 to 5.
class ArmorStorage {
  public:
    struct Armor {
        int32_t Id = 0;
        std::string ArmorName{};
    };

    struct ArmorParameter {
        int32_t Id = 0;
        int32_t Level = 0;
        int32_t LevelToOpen = 0;
        int32_t Price = 0;            // level 1: buying; levels 2 to 5: upgrading to that level
        int32_t ProtectionValue = 0;  // armour points at the start of a fight
        float ProtectionSliderValue = 0;
        std::string SelectedSpriteName{};
        std::string DeselectedSpriteName{};
    };

    static const std::vector<Armor>& Armors();
    // Ordered by id, then by level (15 rows).
    static const std::vector<ArmorParameter>& Parameters();
};

}  // namespace Script::Storages
