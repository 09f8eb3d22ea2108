/*
 * Declares a profile class that can be filled in two ways. Deserialize takes three members from a
 * dictionary by lower camel case keys, while from_json goes through RecordJson and the Fields
 * list, which names all thirteen members in upper camel case. A change of key therefore belongs to
 * one path and leaves the other as it was.
 */
#pragma once

#include <cstdint>
#include <string>

#include "game/profile/Deserializable.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The oldest form of the player profile, filled from a dictionary. Only the tutorial mark, the level and
// the name come from the dictionary; the other properties keep their defaults there.
class PlayerProfileDtoOld : public Deserializable {
  public:
    std::string Name{};
    bool IsTutorialCompleted = false;
    std::int32_t PlayerCharacterFraction = 0;
    bool PlayerHaveFraction = false;
    std::int32_t PlayerWins = 0;
    std::int32_t PlayerLoses = 0;
    std::int32_t Level = 0;
    std::int32_t TotalExperience = 0;
    std::int32_t PlayerCriticalChance = 0;
    std::int32_t PlayerDeadWithoutAds = 0;
    std::int32_t PlayerWinsWithoutAds = 0;
    std::int32_t PlayerTalentsPoints = 0;
    std::int32_t PlayerAidMaxCount = 0;

    // Assigns no defaults first: the ten members it does not name keep what they held, so on a
    // reused object earlier values remain.
    void Deserialize(const Dictionary& dictionary) override;

    // A member left out of this list stays out of RecordJson's conversion even though the object
    // has it.
    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("Name", self.Name);
        field("IsTutorialCompleted", self.IsTutorialCompleted);
        field("PlayerCharacterFraction", self.PlayerCharacterFraction);
        field("PlayerHaveFraction", self.PlayerHaveFraction);
        field("PlayerWins", self.PlayerWins);
        field("PlayerLoses", self.PlayerLoses);
        field("Level", self.Level);
        field("TotalExperience", self.TotalExperience);
        field("PlayerCriticalChance", self.PlayerCriticalChance);
        field("PlayerDeadWithoutAds", self.PlayerDeadWithoutAds);
        field("PlayerWinsWithoutAds", self.PlayerWinsWithoutAds);
        field("PlayerTalentsPoints", self.PlayerTalentsPoints);
        field("PlayerAidMaxCount", self.PlayerAidMaxCount);
    }
};

template <class Json>
void to_json(Json& json, const PlayerProfileDtoOld& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, PlayerProfileDtoOld& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
