#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/catalogue/CharacterViewMap.h"
#include "game/data/catalogue/RandomDraw.h"

namespace Script::Storages {

// The 5 soldier skins (ids 1 to 5; 0 wherever a skin id is stored means no skin). Skins are bought
// with hard currency and have no levels.
class SkinStorage {
  public:
    struct Skin {
        int32_t Id = 0;
        std::string Name{};
        int32_t Price = 0;  // hard currency
        std::string SelectedSpriteName{};
        std::string DeselectedSpriteName{};
        CharacterView::CharacterViewMap Map{};  // every skin keeps the soldier's hat (-1)
    };

    // Bots wear skins only from this player level on.
    static constexpr int32_t BotSkinPlayerLevel = 8;

    static const std::vector<Skin>& Skins();

    // The skin of a new bot by the player's level: 0 below level 8; from level 8 on a draw from 0 to
    // 100 below 80 gives 0, otherwise the id of a uniformly drawn skin (so 21 bots in 101 wear one).
    static int32_t GetSkinForBot(int32_t playerLevel, const RandomDraw& draw);

    // The same for the current player (`ProjectPrefsV2::Player::Level`) with the game's random source.
    // Reads the profile mirror, so it is defined in the game library, not in the catalogue.
    static int32_t GetSkinForBot();
};

}  // namespace Script::Storages
