/*
 * Declares a record whose JSON form comes from its Fields list through RecordJson. It nests a
 * vector of CharacterWeaponDto, which has its own Fields list and conversion functions.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "game/legacy/records/CharacterWeaponDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// A character of the earlier backend with the weapons it owns.
struct CharacterDto {
    std::int32_t Fraction = 0;
    std::int32_t Level = 0;
    // An integer here, while the id of Character is a string; the keys differ in case too, so the
    // two records are not interchangeable.
    std::int32_t Id = 0;
    std::int32_t WeaponLevel = 0;
    std::vector<CharacterWeaponDto> Weapons{};

    friend bool operator==(const CharacterDto&, const CharacterDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("Fraction", self.Fraction);
        field("Level", self.Level);
        field("Id", self.Id);
        field("WeaponLevel", self.WeaponLevel);
        field("Weapons", self.Weapons);
    }
};

template <class Json>
void to_json(Json& json, const CharacterDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, CharacterDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
