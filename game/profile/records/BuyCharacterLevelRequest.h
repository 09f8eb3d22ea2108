/*
 * Carries a character level choice between JSON and memory, with Fields as the shared list of keys
 * and members behind both conversion functions.
 */
#pragma once

#include <cstdint>
#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Buys the next character level, or selects one already bought.
struct BuyCharacterLevelRequest {
    int32_t fraction = 0;
    int32_t level = 0;
    std::string characterId{};

    // Compares every member, so a field added later takes part without a change here.
    friend bool operator==(const BuyCharacterLevelRequest&, const BuyCharacterLevelRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("fraction", self.fraction);
        field("level", self.level);
        field("characterId", self.characterId);
    }
};

template <class Json>
void to_json(Json& json, const BuyCharacterLevelRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterLevelRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
