#pragma once

#include <cstdint>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Buys a skin for hard currency. Skins belong to the player, so no character id.
struct BuySoldierSkinRequest {
    int32_t id = 0;  // catalogue id 1 to 5
    int32_t price = 0;

    friend bool operator==(const BuySoldierSkinRequest&, const BuySoldierSkinRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("price", self.price);
    }
};

template <class Json>
void to_json(Json& json, const BuySoldierSkinRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuySoldierSkinRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
