/*
 * Holds one weapon entry as an id and a level, with its JSON conversion; the character record and
 * the weapon purchase answer carry lists of it.
 */
#pragma once

#include <cstdint>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// One owned weapon: its catalogue id (0 to 17) and the level owned (1 to 5).
struct CharacterWeaponDto {
    // 0 is a real catalogue id here, so a default record is told from an owned weapon by its level
    // 0, not by its id.
    int32_t id = 0;
    int32_t level = 0;

    friend bool operator==(const CharacterWeaponDto&, const CharacterWeaponDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("level", self.level);
    }
};

template <class Json>
void to_json(Json& json, const CharacterWeaponDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, CharacterWeaponDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
