// The random looks for the current player. Kept out of the catalogue library because they use the
// profile mirror and the game's random source, which the backend does not have.

#include "game/data/GameRandomDraw.h"
#include "game/data/catalogue/CharacterViewMaps.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::CharacterView {

CharacterViewMap CharacterViewMaps::GetRandomViewMap(Enums::Fraction& fraction, int32_t& level) {
    return GetRandomViewMap(fraction, level, &Storages::GameRandomDraw);
}

CharacterViewMap CharacterViewMaps::GetRandomViewMapBalancedToPlayer(Enums::Fraction& fraction,
                                                                     int32_t& level) {
    return GetRandomViewMapBalancedToPlayer(fraction, level, Utils::ProjectPrefsV2::Player::IsSandBox(),
                                            Utils::ProjectPrefsV2::Character::MaxLevel(),
                                            &Storages::GameRandomDraw);
}

}  // namespace Script::CharacterView
