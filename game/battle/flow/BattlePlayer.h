#pragma once

#include "game/data/catalogue/CharacterViewMap.h"
#include "game/foundation/Enums.h"

namespace Script::Data {

// One character's loadout: look, level, armour, weapon, kits, grenades, health, skin and crown.
class BattlePlayer {
  public:
    int Id = 0;  // roster slot (0 = the local player)
    CharacterView::CharacterViewMap ViewMap;
    int Level = 0;
    int ArmorCount = 0;  // armour protection value (0 = none)
    int WeaponId = 0;    // weapon catalogue id
    int WeaponLevel = 1;
    int FirstAidCount = 0;
    int FirstAidMaxCount = 0;
    int GrenadeCount = 0;
    int GrenadeMaxCount = 0;
    int HealthCount = 0;  // maximum health
    int SkinId = 0;       // 0 = none
    bool Crown = false;   // VIP mark

    BattlePlayer() = default;
    BattlePlayer(int id, CharacterView::CharacterViewMap viewMap, int level, int armorCount, int weaponId,
                 int weaponLevel, int firstAidCount, int firstAidMaxCount, int grenadeCount,
                 int grenadeMaxCount, int healthCount, int skinId, bool crown);

    // The local player's loadout from the profile mirror and the catalogues; playerHp receives its
    // maximum health.
    BattlePlayer CreateMainPlayer(int id, int& playerHp, int skinId) const;
    // A bot's random loadout scaled to the player's level; isVip tells whether it got the crown.
    BattlePlayer CreateAiPlayer(int id, int mainPlayerHp, bool vipAllowed, bool& isVip, int skinId) const;
};

// A roster slot: a loadout bound to a slot number and a team.
class InBattlePlayer {
  public:
    Data::BattlePlayer BattlePlayer;
    int Id = 0;  // 0 for the local player, 1 to N-1 for bots
    // False once the slot was handed over to a joining human player; never spawned again.
    bool IsEnabled = true;
    Enums::Team Team = Enums::Team::None;
};

}  // namespace Script::Data
