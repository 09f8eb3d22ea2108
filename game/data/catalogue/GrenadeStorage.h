#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Script::Storages {

// The 4 grenades (ids 1 to 4), each at levels 1 to 5. Damage and radius are shown in the hangar only;
// the explosion itself does not read them.
class GrenadeStorage {
  public:
    struct Grenade {
        int32_t Id = 0;
        std::string GrenadeName{};
    };

    struct GrenadeParameter {
        int32_t Id = 0;
        int32_t Level = 0;
        int32_t LevelToOpen = 0;
        int32_t Price = 0;  // level 1: buying; levels 2 to 5: upgrading to that level
        int32_t Damage = 0;
        float DamageSliderValue = 0;
        int32_t Radius = 0;
        float RadiusSliderValue = 0;
        std::string SelectedSpriteName{};
        std::string DeselectedSpriteName{};
    };

    static const std::vector<Grenade>& Grenades();
    // Ordered by id, then by level (20 rows).
    static const std::vector<GrenadeParameter>& Parameters();
};

}  // namespace Script::Storages
