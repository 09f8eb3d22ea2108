/*
 * Declares a value record that gathers scalar progress figures, a list of Character records and a
 * map of WalletValue by currency. RecordJson converts it through Fields, and the nested records
 * bring lists of their own, so a change to a nested record changes this record's JSON as well.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/legacy/records/Character.h"
#include "game/legacy/records/WalletType.h"
#include "game/legacy/records/WalletValue.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The earlier backend's player profile: progress, characters and wallets.
struct PlayerProfileDto {
    std::string name{};
    bool isTutorialCompleted = false;
    std::int32_t experience = 0;
    std::int32_t level = 0;
    std::int32_t wins = 0;
    std::int32_t loses = 0;
    std::int32_t deadWithoutAds = 0;
    std::int32_t winsWithoutAds = 0;
    bool playerHaveFraction = false;
    std::int32_t playerCharacterFraction = 0;
    std::vector<Character> characters{};
    // A map, so a currency occurs at most once; a currency with no entry differs from one whose
    // value is 0, also for equality.
    std::map<WalletType, WalletValue> wallets{};

    friend bool operator==(const PlayerProfileDto&, const PlayerProfileDto&) = default;

    // The defaulted comparison takes in a new member by itself, but this list does not: the member
    // needs its own line here.
    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("name", self.name);
        field("isTutorialCompleted", self.isTutorialCompleted);
        field("experience", self.experience);
        field("level", self.level);
        field("wins", self.wins);
        field("loses", self.loses);
        field("deadWithoutAds", self.deadWithoutAds);
        field("winsWithoutAds", self.winsWithoutAds);
        field("playerHaveFraction", self.playerHaveFraction);
        field("playerCharacterFraction", self.playerCharacterFraction);
        field("characters", self.characters);
        field("wallets", self.wallets);
    }
};

template <class Json>
void to_json(Json& json, const PlayerProfileDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, PlayerProfileDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
