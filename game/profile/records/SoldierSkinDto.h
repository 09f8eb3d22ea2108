#pragma once

#include <cstdint>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// One skin the player owns (catalogue id 1 to 5). Skins belong to the player, not to a character.
struct SoldierSkinDto {
    int32_t id = 0;

    friend bool operator==(const SoldierSkinDto&, const SoldierSkinDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
    }
};

template <class Json>
void to_json(Json& json, const SoldierSkinDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, SoldierSkinDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
