// The bot-weapon draw for the current player. Kept out of the catalogue library because it reads the
// profile mirror and the game's random source, which the backend does not have.

#include "game/data/GameRandomDraw.h"
#include "game/data/catalogue/WeaponViewMap.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::CharacterView {

int32_t WeaponViewMap::GetRandomWeapon(Enums::Fraction fraction) {
    return GetRandomWeapon(fraction, Utils::ProjectPrefsV2::Player::Level(), &Storages::GameRandomDraw);
}

}  // namespace Script::CharacterView
