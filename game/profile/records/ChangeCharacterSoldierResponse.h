/*
 * Wraps the soldier list that answers a skin change so that it travels as a JSON object with one
 * key, read and written through the same Fields list.
 */
#pragma once

#include <vector>

#include "game/profile/records/CharacterSoldierDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The character's soldiers after a skin change.
struct ChangeCharacterSoldierResponse {
    // A plain vector, unlike the optional list in Character, so this record cannot tell an absent
    // list from an empty one.
    std::vector<CharacterSoldierDto> soldiers{};

    friend bool operator==(const ChangeCharacterSoldierResponse&,
                           const ChangeCharacterSoldierResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("soldiers", self.soldiers);
    }
};

template <class Json>
void to_json(Json& json, const ChangeCharacterSoldierResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ChangeCharacterSoldierResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
