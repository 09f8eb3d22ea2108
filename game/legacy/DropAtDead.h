#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace Script::Enemy {

// The drop table of the earlier single-player game's enemies: a flag and a weight per kind of drop.
// Templates set it; nothing reads it any more (the character hub only keeps a reference to it).
class DropAtDead : public engine::Component {
  public:
    enum class DropType : std::int32_t {
        None = 0,
        DamageMultiplier = 1,
        SloMo = 2,
        Speed = 3,
        Shotgun = 4,
        MachineGun = 5,
        Rifle = 6,
        Bfg = 7,
    };

    bool none = false;
    int noneWeight = 0;
    bool damageMultiplier = false;
    int damageMultiplierWeight = 0;
    bool sloMo = false;
    int sloMoWeight = 0;
    bool speed = false;
    int speedWeight = 0;
    bool shotgun = false;
    int shotgunWeight = 0;
    bool machineGun = false;
    int machineGunWeight = 0;
    bool rifle = false;
    int rifleWeight = 0;
    bool bfg = false;
    int bfgWeight = 0;
};

}  // namespace Script::Enemy
