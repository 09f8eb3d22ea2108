#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace test_support {

// The body of "/api/auth/import" for a device whose earlier offline game holds nothing yet: every
// field the import reads, at the values a fresh offline profile has.
inline nlohmann::json NewPlayerImportBody(const std::string& name, bool tutorialCompleted = false) {
    return {{"isTutorialCompleted", tutorialCompleted},
            {"playerCharacterFraction", 0},
            {"playerHaveFraction", false},
            {"playerCharacterSelectedLevel", 0},
            {"playerCharacterMaxLevel", 0},
            {"playerWeaponsList", nlohmann::json::array()},
            {"playerSelectedWeapon", 0},
            {"playerTotalBattles", 0},
            {"playerWins", 0},
            {"playerLoses", 0},
            {"playerHaveOfferAtBattles", 0},
            {"playerLevel", 1},
            {"playerGrenadeMaxCount", 1},
            {"playerAidMaxCount", 1},
            {"playerCoinMultiplier", 1},
            {"playerTalentsPoints", 0},
            {"playerExperience", 0},
            {"playerCriticalChance", 20},
            {"playerName", name},
            {"playerSoftCurrency", 0},
            {"playerDeadWithoutAds", 0},
            {"playerWinsWithoutAds", 0},
            {"winStreakCount", 0},
            {"playerLevelExperienceProgress", 0}};
}

}  // namespace test_support
