#include "game/battle/flow/BattlePlayer.h"

#include <stdexcept>

namespace Script::Data {

BattlePlayer::BattlePlayer(int id, CharacterView::CharacterViewMap viewMap, int level, int armorCount,
                           int weaponId, int weaponLevel, int firstAidCount, int firstAidMaxCount,
                           int grenadeCount, int grenadeMaxCount, int healthCount, int skinId, bool crown)
    : Id(id),
      ViewMap(viewMap),
      Level(level),
      ArmorCount(armorCount),
      WeaponId(weaponId),
      WeaponLevel(weaponLevel),
      FirstAidCount(firstAidCount),
      FirstAidMaxCount(firstAidMaxCount),
      GrenadeCount(grenadeCount),
      GrenadeMaxCount(grenadeMaxCount),
      HealthCount(healthCount),
      SkinId(skinId),
      Crown(crown) {}

// UNBUILT-SKELETON: the roster work replaces both builders.
BattlePlayer BattlePlayer::CreateMainPlayer(int, int&, int) const {
    throw std::logic_error("UNBUILT-SKELETON BattlePlayer::CreateMainPlayer");
}

BattlePlayer BattlePlayer::CreateAiPlayer(int, int, bool, bool&, int) const {
    throw std::logic_error("UNBUILT-SKELETON BattlePlayer::CreateAiPlayer");
}

}  // namespace Script::Data
