/*
 * Names the character whose talents are to be reset and converts that id to and from JSON; no
 * talent ids are sent, as the reset covers them all.
 */
#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Resets every talent of the character to level 1 and refunds the points.
struct ClearCharacterTalentRequest {
    std::string characterId{};

    friend bool operator==(const ClearCharacterTalentRequest&, const ClearCharacterTalentRequest&) = default;

    // Self is deduced as const when writing and as mutable when reading, which lets one list serve
    // both.
    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("characterId", self.characterId);
    }
};

template <class Json>
void to_json(Json& json, const ClearCharacterTalentRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ClearCharacterTalentRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
