#pragma once

#include <cstdint>
#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Buys or selects a soldier of the current character. Soldier ids are (rank - 1) * 4 + fraction + 1, so
// the id also names the fraction it must belong to.
struct BuyCharacterSoldierRequest {
    int32_t id = 0;
    int32_t level = 0;
    std::string characterId{};
    int32_t price = 0;

    friend bool operator==(const BuyCharacterSoldierRequest&, const BuyCharacterSoldierRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("level", self.level);
        field("characterId", self.characterId);
        field("price", self.price);
    }
};

template <class Json>
void to_json(Json& json, const BuyCharacterSoldierRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterSoldierRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
