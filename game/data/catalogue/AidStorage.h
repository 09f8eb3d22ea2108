#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Script::Storages {

// The 3 aid kits (ids 1 to 3), each at levels 1 to 5.
class AidStorage {
  public:
    struct Aid {
        int32_t Id = 0;
        std::string AidName{};
    };

    struct AidParameter {
        int32_t Id = 0;
        int32_t Level = 0;
        int32_t LevelToOpen = 0;
        int32_t Price = 0;      // level 1: buying; levels 2 to 5: upgrading to that level
        int32_t HealValue = 0;  // health restored by one use
        float HealTime = 0;     // seconds; kept with the data, the healing timer does not read it
        float HealSliderValue = 0;
        std::string SelectedSpriteName{};
        std::string DeselectedSpriteName{};
    };

    static const std::vector<Aid>& Aids();
    // Ordered by id, then by level (15 rows).
    static const std::vector<AidParameter>& Parameters();
};

}  // namespace Script::Storages
