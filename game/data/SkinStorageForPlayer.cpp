// The bot-skin draw for the current player. Kept out of the catalogue library because it reads the
// profile mirror and the game's random source, which the backend does not have.

#include "game/data/GameRandomDraw.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Storages {

int32_t SkinStorage::GetSkinForBot() {
    return GetSkinForBot(Utils::ProjectPrefsV2::Player::Level(), &GameRandomDraw);
}

}  // namespace Script::Storages
