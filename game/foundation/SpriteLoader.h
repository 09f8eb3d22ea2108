#pragma once

#include <string>

#include "game/foundation/Enums.h"

namespace engine::ui {
class Image;
}

namespace Script::Utils {

// Names of the reward, quest and soldier pictures, and the one way pictures get into images.
class SpriteLoader {
  public:
    static std::string GetCoinSprite() { return "RewardCoins"; }
    static std::string GetPointSprite() { return "DailyReward_Talent"; }
    static std::string GetQuestBattleSprite() { return "Quest_Battle"; }
    static std::string GetQuestDamageSprite() { return "Quest_Damage"; }
    static std::string GetQuestFragsSprite() { return "Quest_Frags"; }

    // "G", "USA", "USSR" or "England"; throws std::out_of_range for a value outside the four fractions.
    static std::string GetSpritePrefixByFraction(Script::Enums::Fraction fraction);
    // A soldier at or below the player's level is shown normally ("_N"), the next one as the next to
    // unlock ("_Unused"), every later one locked ("_Lock").
    static std::string GetSpritePostfix(int id, int level);
    // "<Fraction>/<prefix><id><postfix>", such as "Germany/G5_Unused".
    static std::string GetCharacterSpritePathByLevel(Script::Enums::Fraction fraction, int id, int level);
    // "<Fraction>/<prefix><id>_N".
    static std::string GetCharacterSpritePath(Script::Enums::Fraction fraction, int id);

    // Puts the sprite at path `name` into the image. An image already showing a sprite of that name is
    // left alone; a missing sprite logs an error and clears the image. A sprite's name is its last path
    // segment, so a path with folders is loaded and assigned again on every call (to the same sprite).
    static void LoadSprite(engine::ui::Image& image, const std::string& name);
};

}  // namespace Script::Utils
