/*
 * Describes one soldier entry as three numbers and converts it to and from JSON; Character and the
 * skin-change answer hold lists of it.
 */
#pragma once

#include <cstdint>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// One owned soldier (catalogue id 1 to 28) and the skin it wears (0 = none).
struct CharacterSoldierDto {
    // The default 0 lies outside the catalogue range 1 to 28, so a default record names no
    // soldier.
    int32_t id = 0;
    int32_t level = 0;
    int32_t skinId = 0;

    friend bool operator==(const CharacterSoldierDto&, const CharacterSoldierDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("level", self.level);
        field("skinId", self.skinId);
    }
};

template <class Json>
void to_json(Json& json, const CharacterSoldierDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, CharacterSoldierDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
