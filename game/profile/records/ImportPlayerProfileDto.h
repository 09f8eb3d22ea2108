/*
 * Holds a player's progress as plain values and moves them to and from a flat JSON object. One
 * list pairs each key with its member, and the two conversion functions hand that list to the
 * shared record reader and writer. Reading assigns the members one by one in list order, so a
 * throw partway leaves the earlier ones already changed, and the record should then be dropped.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The earlier offline profile, uploaded once to create the server profile. A device that never had the
// offline game sends the offline defaults, which makes a new player. The backend clamps every value: the
// numbers come from the device and prove nothing.
struct ImportPlayerProfileDto {
    bool isTutorialCompleted = false;
    int32_t playerCharacterFraction = 0;  // an Enums::Fraction value
    // Travels under its own key; nothing here derives it from playerCharacterFraction, so whoever
    // fills the record sets both.
    bool playerHaveFraction = false;
    int32_t playerCharacterSelectedLevel = 0;
    int32_t playerCharacterMaxLevel = 0;
    // Reading replaces the whole list instead of appending to it. An empty list is still written,
    // as [].
    std::vector<int32_t> playerWeaponsList{};
    int32_t playerSelectedWeapon = 0;
    int32_t playerTotalBattles = 0;
    int32_t playerWins = 0;
    int32_t playerLoses = 0;
    int32_t playerHaveOfferAtBattles = 0;
    int32_t playerLevel = 0;
    int32_t playerGrenadeMaxCount = 0;
    int32_t playerAidMaxCount = 0;
    int32_t playerCoinMultiplier = 0;
    int32_t playerTalentsPoints = 0;
    int32_t playerExperience = 0;
    int32_t playerCriticalChance = 0;
    std::string playerName{};
    int32_t playerSoftCurrency = 0;
    int32_t playerDeadWithoutAds = 0;
    int32_t playerWinsWithoutAds = 0;
    int32_t winStreakCount = 0;
    int32_t playerLevelExperienceProgress = 0;  // a percent, 0 to 100

    friend bool operator==(const ImportPlayerProfileDto&, const ImportPlayerProfileDto&) = default;

    // Self is const when writing and mutable when reading, so this one list serves both. A new
    // member needs a line here to reach the wire; without it the member is still compared by
    // operator== but is neither sent nor read.
    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("isTutorialCompleted", self.isTutorialCompleted);
        field("playerCharacterFraction", self.playerCharacterFraction);
        field("playerHaveFraction", self.playerHaveFraction);
        field("playerCharacterSelectedLevel", self.playerCharacterSelectedLevel);
        field("playerCharacterMaxLevel", self.playerCharacterMaxLevel);
        field("playerWeaponsList", self.playerWeaponsList);
        field("playerSelectedWeapon", self.playerSelectedWeapon);
        field("playerTotalBattles", self.playerTotalBattles);
        field("playerWins", self.playerWins);
        field("playerLoses", self.playerLoses);
        field("playerHaveOfferAtBattles", self.playerHaveOfferAtBattles);
        field("playerLevel", self.playerLevel);
        field("playerGrenadeMaxCount", self.playerGrenadeMaxCount);
        field("playerAidMaxCount", self.playerAidMaxCount);
        field("playerCoinMultiplier", self.playerCoinMultiplier);
        field("playerTalentsPoints", self.playerTalentsPoints);
        field("playerExperience", self.playerExperience);
        field("playerCriticalChance", self.playerCriticalChance);
        field("playerName", self.playerName);
        field("playerSoftCurrency", self.playerSoftCurrency);
        field("playerDeadWithoutAds", self.playerDeadWithoutAds);
        field("playerWinsWithoutAds", self.playerWinsWithoutAds);
        field("winStreakCount", self.winStreakCount);
        field("playerLevelExperienceProgress", self.playerLevelExperienceProgress);
    }
};

// Found by the JSON library through the record's namespace, so it must stay beside the struct.
// Whatever json held before is replaced by a new object.
template <class Json>
void to_json(Json& json, const ImportPlayerProfileDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ImportPlayerProfileDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
