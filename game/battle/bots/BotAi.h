#pragma once

#include "engine/core/Component.h"
#include "game/foundation/Enums.h"

namespace Script::Bot {

// The brain of a bot soldier, on the template "AiPlayer". What the character code needs of it today is
// its presence: the hub and the health bar tell bots from human players by it. The decision tick,
// targets and movement on the navigation mesh are not part of it yet.
class BotAi : public engine::Component {
  public:
    // Editor-set: the bot may walk (off: it only turns and fires).
    bool allowMove = true;
    // Take the weapon range's maximum as stop distance instead of a random one.
    bool useMaxDistanceForShoot = false;
    // Wander at the start of team matches.
    bool allowNoisingStartPart = true;

    // The installed weapon's range, which bounds the distance the bot fires from.
    Enums::WeaponRange WeaponRange() const { return _weaponRange; }
    void SetWeaponRange(Enums::WeaponRange range) { _weaponRange = range; }

  private:
    Enums::WeaponRange _weaponRange = Enums::WeaponRange::FullRange;
};

}  // namespace Script::Bot
